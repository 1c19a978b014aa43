/*
 * Tests the settings dialog's confirmation step. After DialogHarness shows the dialog for a
 * format, ConfirmSettings either writes the box choices, filter checks and optional cut into
 * TOutputSettings and returns Closed, or records one message and returns StaysOpen. Confirmed
 * gathers the written fields into one value compared with a defaulted ==, and PrintTo lets gtest
 * print it on a mismatch. Every cut case relies on the harness's 90 s source duration.
 */
#include "DialogHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel;

namespace {

// The fields the confirmation writes, as one comparable value.
struct Confirmed {
    // Read fills these by position, so the member order here must match the order of its brace
    // list.
    std::string VideoCodec, VideoTag, FrameSize, FrameRate, AudioCodec, AudioSampleRate, Aspect,
        Volume, AudioChannels, VideoFilters, Target, TvStandard, OutputFormat, OutputFile, CutMode;
    int32_t VideoBitrate, AudioBitrate;
    bool AudioOnly;
    int64_t CutStart;

    // The defaulted comparison compares every member in declaration order.
    bool operator==(const Confirmed&) const = default;
};

// CutLength is left out because it is written only when a cut is confirmed, so the tests check it
// on its own.
Confirmed Read(const TOutputSettings& s)
{
    return {s.VideoCodec, s.VideoTag,   s.FrameSize,    s.FrameRate,  s.AudioCodec,
            s.AudioSampleRate, s.Aspect, s.Volume,      s.AudioChannels, s.VideoFilters,
            s.Target,     s.TvStandard, s.OutputFormat, s.OutputFile, s.CutMode,
            s.VideoBitrate, s.AudioBitrate, s.AudioOnly, s.CutStart};
}

// gtest finds this by argument-dependent lookup in the same namespace as Confirmed and uses it to
// print failing values.
void PrintTo(const Confirmed& c, std::ostream* os)
{
    *os << "{" << c.VideoCodec << "," << c.VideoTag << "," << c.FrameSize << "," << c.FrameRate << ","
        << c.AudioCodec << "," << c.AudioSampleRate << "," << c.Aspect << "," << c.Volume << ","
        << c.AudioChannels << "," << c.VideoFilters << "," << c.Target << "," << c.TvStandard << ","
        << c.OutputFormat << "," << c.OutputFile << "," << c.CutMode << "," << c.VideoBitrate << ","
        << c.AudioBitrate << "," << c.AudioOnly << "," << c.CutStart << "}";
}

}  // namespace

// Each case confirms without touching any box. The output file is the folder "/out" plus the
// source's base name "a" plus the format's extension, and format 19 also appends "_PAL".
TEST(ConfirmSettings, DefaultsOfSelectedFormats)
{
    const struct {
        int formatType;
        Confirmed expected;
    } cases[] = {
        {1, {"mpeg4", "DX50", "320*240", "25.00", "libmp3lame", "44100", "4:3", "256", "2", "", "", "",
             "", "/out/a.avi", "NoSelect", 528000, 128000, false, 0}},
        {15, {"rv10", "", "", "", "AUTO", "AUTO", "4:3", "256", "2", "", "", "", "", "/out/a.rm",
              "NoSelect", 528000, -1000, false, 0}},
        {19, {"", "", "", "", "libmp3lame", "", "", "256", "", "", "dvd", "PAL", "", "/out/a_PAL.mpg",
              "NoSelect", -1000, -1000, false, 0}},
        {23, {"msmpeg4", "", "320*240", "25.00", "wmav2", "48000", "4:3", "256", "2", "", "", "", "asf",
              "/out/a.asf", "NoSelect", 528000, 128000, false, 0}},
        {209, {"", "", "", "", "libopencore_amrnb", "8000", "", "256", "1", "", "", "", "", "/out/a.amr",
               "NoSelect", -1000, 7400, true, 0}},
        {17, {"", "", "320*240", "25.00", "libfaac", "22050", "4:3", "256", "2", "", "", "", "mov",
              "/out/a.mov", "NoSelect", 528000, 128000, false, 0}},
        {104, {"mpeg4", "", "1024*768", "25", "libfaac", "44100", "16:9", "256", "2", "", "", "", "",
               "/out/a.mp4", "NoSelect", 1200000, 128000, false, 0}},
    };
    for (const auto& c : cases) {
        DialogHarness h;
        h.ShowFor(c.formatType);
        EXPECT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed) << c.formatType;
        EXPECT_EQ(Read(h.settings), c.expected) << c.formatType;
        // CutLength keeps the -1 it has after Reset.
        EXPECT_EQ(h.settings.CutLength, -1) << "not written without a cut";
    }
}

// One harness is reused, but each ShowFor calls settings.Reset first, so choices from one format
// do not carry over to the next.
TEST(ConfirmSettings, OtherChoicesOfTheBoxes)
{
    DialogHarness h;
    h.ShowFor(209);
    h.dialog.UserSelects(BoxId::AudioBitrate, 5);  // "7.95"
    h.dialog.ConfirmSettings();
    // The chosen "7.95" is written as 7950.
    EXPECT_EQ(h.settings.AudioBitrate, 7950);

    h.ShowFor(19);
    h.dialog.UserSelects(BoxId::VideoEncoder, 1);  // "NTSC_DVD视频压缩器"
    h.dialog.UserSelects(BoxId::Volume, 20);       // "音量增加1倍": the preset keeps the volume
    h.dialog.UserSelects(BoxId::AudioEncoder, 1);  // "Flac音频编码器"
    h.dialog.ConfirmSettings();
    EXPECT_EQ(h.settings.TvStandard, "NTSC");
    // Choosing the NTSC compressor changes both TvStandard and the file suffix, from "_PAL" to
    // "_NTSC".
    EXPECT_EQ(h.settings.OutputFile, "/out/a_NTSC.mpg");
    // 512 is twice the default volume of 256.
    EXPECT_EQ(h.settings.Volume, "512");
    EXPECT_EQ(h.settings.AudioCodec, "flac");

    h.ShowFor(1);
    h.dialog.UserSelects(BoxId::VideoEncoder, 2);  // "XviD 视频压缩器1"
    h.dialog.UserSelects(BoxId::FrameSize, 0);     // "保持原分辨率"
    h.dialog.UserSelects(BoxId::FrameRate, 0);     // "保持原帧速率"
    h.dialog.UserSelects(BoxId::Aspect, 1);
    h.dialog.UserSelects(BoxId::Channels, 1);
    h.dialog.ConfirmSettings();
    // The XviD entry keeps the mpeg4 codec and only changes the tag from DX50 to XVID.
    EXPECT_EQ(h.settings.VideoCodec, "mpeg4");
    EXPECT_EQ(h.settings.VideoTag, "XVID");
    // The "keep the original" entries write empty strings instead of a size or a rate.
    EXPECT_EQ(h.settings.FrameSize, "");
    EXPECT_EQ(h.settings.FrameRate, "");
    EXPECT_EQ(h.settings.Aspect, "16:9");
    EXPECT_EQ(h.settings.AudioChannels, "1");
}

// Checked filters are joined with commas in the fixed order hflip, vflip, negate, whatever order
// they were set in, and no checks give an empty chain.
TEST(ConfirmSettings, FilterChain)
{
    const struct {
        bool hflip, vflip, negate;
        const char* chain;
    } cases[] = {
        {true, true, true, "hflip,vflip,negate"},
        {false, false, true, "negate"},
        {true, false, true, "hflip,negate"},
        {false, false, false, ""},
    };
    for (const auto& c : cases) {
        DialogHarness h;
        h.ShowFor(500);
        h.dialog.SetFilterChecked(FilterBox::HorizontalFlip, c.hflip);
        h.dialog.SetFilterChecked(FilterBox::VerticalFlip, c.vflip);
        h.dialog.SetFilterChecked(FilterBox::Negative, c.negate);
        h.dialog.ConfirmSettings();
        EXPECT_EQ(h.settings.VideoFilters, c.chain);
    }
}

TEST(ConfirmSettings, CutWithinTheSource)
{
    DialogHarness h;  // a 90 s source
    h.ShowFor(500);
    TCutFields& cut = h.dialog.Cut();
    cut.AllowChecked = true;
    cut.SetField(TimeField::StartSeconds, "10");
    cut.SetField(TimeField::StopMinutes, "01");
    cut.SetField(TimeField::StopSeconds, "00");
    EXPECT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed);
    // Times are in milliseconds: the start is 10 s, so CutStart is 10000, and the stop is 1:00, so
    // the length is 60000 - 10000 = 50000.
    EXPECT_EQ(h.settings.CutStart, 10000);
    EXPECT_EQ(h.settings.CutLength, 50000);
    EXPECT_EQ(h.settings.CutMode, "Select");
    EXPECT_TRUE(h.messages.empty());
}

// Each case sets three start and three stop fields; the last field of each triple is seconds and
// the middle one minutes, as the case {"", "", "5"} to {"", "1", "30"} shows: it is accepted with
// start 5000 and length 90000 - 5000 = 85000.
TEST(ConfirmSettings, CutChecks)
{
    const struct {
        const char* start[3];
        const char* stop[3];
        const char* message;  // nullptr: accepted
        // The cut values default to 0 and are read only for accepted cases.
        int64_t cutStart = 0, cutLength = 0;
    } cases[] = {
        {{"00", "00", "10"}, {"00", "01", "31"}, "截取时间设置错误，不允许停止时间大于时间长度！"},
        {{"00", "00", "30"}, {"00", "00", "30"}, "截取时间设置错误，不允许起始时间大于等于停止时间！"},
        {{"00", "00", "40"}, {"00", "00", "30"}, "截取时间设置错误，不允许起始时间大于等于停止时间！"},
        {{"", "", ""}, {"", "", ""}, "截取时间设置错误，不允许起始时间大于等于停止时间！"},
        {{"", "", "5"}, {"", "1", "30"}, nullptr, 5000, 85000},
        {{"00", "00", "00"}, {"00", "00", "90"}, nullptr, 0, 90000},  // exactly the source's end
        {{"00", "00", "00"}, {"00", "00", "91"}, "截取时间设置错误，不允许停止时间大于时间长度！"},
        {{"0", "0", "0"}, {"99999999999999999999", "0", "0"},
         "截取时间设置错误，不允许停止时间大于时间长度！"},
        {{"00", "00", "1a"}, {"00", "00", "30"}, "对不起，这里只能输入数字！"},
    };
    for (const auto& c : cases) {
        DialogHarness h;
        h.ShowFor(500);
        TCutFields& cut = h.dialog.Cut();
        cut.AllowChecked = true;
        for (int i = 0; i < 3; ++i) {
            // Start fields take the TimeField values 0 to 2 and stop fields 3 to 5.
            cut.SetField(static_cast<TimeField>(i), c.start[i]);
            cut.SetField(static_cast<TimeField>(3 + i), c.stop[i]);
        }
        const ConfirmOutcome outcome = h.dialog.ConfirmSettings();
        if (c.message == nullptr) {
            EXPECT_EQ(outcome, ConfirmOutcome::Closed);
            EXPECT_TRUE(h.messages.empty());
            EXPECT_EQ(h.settings.CutStart, c.cutStart);
            EXPECT_EQ(h.settings.CutLength, c.cutLength);
        } else {
            EXPECT_EQ(outcome, ConfirmOutcome::StaysOpen) << c.message;
            // Exactly one message is expected, recorded as "title|text".
            EXPECT_EQ(h.messages, std::vector<std::string>{std::string("提示|") + c.message});
            // CutStart keeps the -1 from Reset, so a rejected cut leaves the record untouched.
            EXPECT_EQ(h.settings.CutStart, -1) << "the cut is not written";
        }
    }
}

TEST(ConfirmSettings, EmptyTimeFieldsBecomeZeros)
{
    DialogHarness h;
    h.ShowFor(500);
    h.dialog.Cut().AllowChecked = true;
    h.dialog.Cut().SetField(TimeField::StartMinutes, "");
    h.dialog.ConfirmSettings();
    // The dialog rewrites an empty time field as "00" in the field itself, not only in the value
    // it computes.
    EXPECT_EQ(h.dialog.Cut().Field(TimeField::StartMinutes), "00");
}

// A rejected confirmation followed by a corrected one must give the same record as one clean
// confirmation; for example, the filter chain stays "vflip" instead of gaining a second "vflip",
// and the tag stays DX50.
TEST(ConfirmSettings, SecondConfirmAfterACutMessageGivesTheSameValues)
{
    DialogHarness once;
    once.ShowFor(1);
    once.dialog.SetFilterChecked(FilterBox::VerticalFlip, true);
    once.dialog.Cut().AllowChecked = true;
    once.dialog.Cut().SetField(TimeField::StopSeconds, "40");
    once.dialog.Cut().SetField(TimeField::StopMinutes, "00");
    ASSERT_EQ(once.dialog.ConfirmSettings(), ConfirmOutcome::Closed);

    DialogHarness twice;
    twice.ShowFor(1);
    twice.dialog.SetFilterChecked(FilterBox::VerticalFlip, true);
    twice.dialog.Cut().AllowChecked = true;
    twice.dialog.Cut().SetField(TimeField::StopMinutes, "05");  // past the 90 s source
    ASSERT_EQ(twice.dialog.ConfirmSettings(), ConfirmOutcome::StaysOpen);
    twice.dialog.Cut().SetField(TimeField::StopMinutes, "00");
    twice.dialog.Cut().SetField(TimeField::StopSeconds, "40");
    ASSERT_EQ(twice.dialog.ConfirmSettings(), ConfirmOutcome::Closed);

    EXPECT_EQ(Read(twice.settings), Read(once.settings));
    EXPECT_EQ(twice.settings.VideoFilters, "vflip");
    EXPECT_EQ(twice.settings.VideoTag, "DX50");
    EXPECT_EQ(twice.settings.CutLength, once.settings.CutLength);
}

TEST(ConfirmSettings, ConfirmWithoutFilledBoxesWritesNothing)
{
    DialogHarness h;
    // Format 210 is on no catalogue page, so the boxes stay empty and confirming stays open;
    // VideoBitrate and CutMode keep the -1 and "" left by Reset.
    h.ShowFor(210);
    EXPECT_TRUE(h.dialog.Box(BoxId::VideoEncoder).Items.empty());
    EXPECT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::StaysOpen);
    EXPECT_EQ(h.settings.VideoBitrate, -1);
    EXPECT_EQ(h.settings.CutMode, "");
}
