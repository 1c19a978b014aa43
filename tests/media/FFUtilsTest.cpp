/*
 * Checks the text helpers the probe's output is built from: error codes, media type numbers,
 * microsecond durations, byte counts and codec ids or tags, each turned into a readable text. It
 * also checks that date values round-trip under set time zones and that reading a whole file
 * appends one zero byte. The time-zone test changes TZ and unsets it before it ends.
 */
#include "media/FFUtils.h"
#include "media/MyUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace vantrel;

TEST(FFUtils, ErrorTextMapsTodaysCodesToTheTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {AVERROR_PATCHWELCOME, "Not yet implemented in FFmpeg"},
        {AVERROR_PROTOCOL_NOT_FOUND, "Unsupported network protocol"},
        {AVERROR_DEMUXER_NOT_FOUND, "Unknown format"},
        {AVERROR(EDOM), "Number syntax expected in filename"},
        {AVERROR_EOF, "End of file"},
        {AVERROR_INVALIDDATA, "Invalid data found when processing input"},
        {AVERROR(EINVAL), "Invalid data found when processing input"},
        {AVERROR(ENOMEM), "Not enough memory"},
        {AVERROR(EIO), "I/O error"},
        {AVERROR(ENOENT), "No such file or directory"},
        // Codes that wrap a system error (-1 is EPERM's), and the libraries' own codes, show
        // their text.
        {-1, "Operation not permitted"},
        {AVERROR(EFBIG), "File too large"},
        {AVERROR(EACCES), "Permission denied"},
        {AVERROR(ENOSPC), "No space left on device"},
        {AVERROR_ENCODER_NOT_FOUND, "Encoder not found"},
        {-4095, "Error number -4095 occurred"},
    };
    // EINVAL shares the invalid-data text. A code with no known text falls back to "Error number N
    // occurred".
    for (const auto& c : cases)
        EXPECT_EQ(ErrorCodeText(c.code), c.text) << c.code;
    EXPECT_EQ(ErrorText("a.mts", AVERROR(ENOENT)), "a.mts: No such file or directory");
}

TEST(FFUtils, MediaTypeNames)
{
    EXPECT_EQ(MediaTypeName(0), "Video");
    EXPECT_EQ(MediaTypeName(1), "Audio");
    EXPECT_EQ(MediaTypeName(3), "Subtitle");
    EXPECT_EQ(MediaTypeName(4), "Attachment");
    EXPECT_EQ(MediaTypeName(5), "Unknown");
    EXPECT_EQ(MediaTypeName(-1), "Unknown");
}

TEST(FFUtils, DurationAndSizeTexts)
{
    EXPECT_EQ(DurationText(0), "00:00:00.000");
    // The argument is in microseconds. 65040000 is 65.04 s, printed as 00:01:05.040. 360000000000
    // is 100 h, so the hour field grows past two digits.
    EXPECT_EQ(DurationText(65040000), "00:01:05.040");
    EXPECT_EQ(DurationText(360000000000LL), "100:00:00.000");
    EXPECT_EQ(DurationText(AV_NOPTS_VALUE), "N/A");
    // 1536 is 1.5 × 1024. Exactly 1024 stays in bytes, so a unit is used only above it. 1048577 is
    // just over 1024² and prints as 1.00 MB.
    EXPECT_EQ(SizeText(1536), "1.50 KB");
    EXPECT_EQ(SizeText(1024), "1024 Byte");
    EXPECT_EQ(SizeText(1048577), "1.00 MB");
    EXPECT_EQ(SizeText(3LL * 1073741824 / 2), "1.50 GB");
    EXPECT_EQ(SizeText(0), "0 Byte");
    EXPECT_EQ(SizeText(-5), "-5 Byte");
}

TEST(FFUtils, CodecNames)
{
    EXPECT_EQ(CodecName(AV_CODEC_ID_H264, 0, false), "h264(H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)");
    EXPECT_EQ(CodecName(AV_CODEC_ID_MPEG2TS, 0, false), "mpeg2ts");
    const uint32_t xvid = MKTAG('X', 'V', 'I', 'D');
    // An unknown codec shows its tag. A printable tag appears as four letters plus its hex value,
    // with MKTAG putting 'X' in the lowest byte. Any other tag appears only as hex.
    EXPECT_EQ(CodecName(AV_CODEC_ID_NONE, xvid, false), "XVID / 0x44495658");
    EXPECT_EQ(CodecName(AV_CODEC_ID_NONE, 0x0107, false), "0x0107");
}

TEST(MyUtils, LocalDateTimeRoundTrip)
{
    for (int64_t seconds : {0LL, 1700000000LL, 86399LL}) {
        EXPECT_EQ(LocalDateTimeToUnix(UnixToLocalDateTime(seconds)), seconds);
    }
    setenv("TZ", "UTC", 1);
    // With TZ at UTC, moment 0 is 25569.0. One hour east adds 1/24, since the whole part counts
    // days and the fraction counts the time of day.
    EXPECT_DOUBLE_EQ(UnixToLocalDateTime(0), 25569.0);
    EXPECT_EQ(LocalDateTimeText(UnixToLocalDateTime(1700000000)), "2023-11-14 22:13:20");
    setenv("TZ", "CET-1", 1);  // one hour east of UTC
    EXPECT_DOUBLE_EQ(UnixToLocalDateTime(0), 25569.0 + 1.0 / 24);
    unsetenv("TZ");
}

TEST(MyUtils, ReadWholeFile)
{
    const std::string name = testing::TempDir() + "whole.bin";
    std::ofstream(name, std::ios::binary) << std::string("a\0b", 3);
    WholeFile file = ReadWholeFile(name);
    ASSERT_EQ(file.result, 0);
    // Three bytes were written but four come back: a zero byte is appended after the data.
    EXPECT_EQ(file.size, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.data.get()), 4), std::string("a\0b\0", 4));
    std::remove(name.c_str());
    EXPECT_EQ(ReadWholeFile(name).result, -1);
}
