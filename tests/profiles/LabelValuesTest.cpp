/*
 * Checks how label texts become the values passed on: volume labels become a level based on 256,
 * bitrate item texts become bits per second, and frame-size texts become a width and height. It
 * also checks which fields TOutputSettings::Reset clears and which it keeps. The volume test works
 * out each expected value from the label itself, so it covers every item of V without a
 * hand-written table.
 */
#include "profiles/LabelValues.h"
#include "profiles/OptionLists.h"
#include "profiles/OutputSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vantrel;

// Every volume item is 256 x its factor, rounded: "降低p%" is 1 - p/100, "增加p%" is 1 + p/100,
// "增加n倍" is 1 + n.
TEST(LabelValues, VolumeTableFollowsTheLabels)
{
    // Parses the label separately from VolumeValue. The prefix is cut by its UTF-8 byte length,
    // and std::stod reads the leading number, stopping at the suffix. For "音量降低90%", rest is
    // "90%", n is 90 and the factor is 0.1; 256 × 0.1 = 25.6, which rounds to the 26 checked
    // below.
    auto factorOf = [](const std::string& label) -> double {
        if (label == "无声音")
            return 0;
        if (label == "音量保持不变")
            return 1;
        const std::string lower = "音量降低", raise = "音量增加";
        // Any label without the lowering prefix is taken as raising; the two exact labels above
        // return first, so they never reach stod, which would throw on them.
        const bool lowers = label.starts_with(lower);
        const std::string rest = label.substr((lowers ? lower : raise).size());
        const double n = std::stod(rest);
        if (rest.ends_with("%"))
            return lowers ? 1 - n / 100 : 1 + n / 100;
        return 1 + n;  // "n倍"
    };
    for (std::string_view item : lists::V.Items) {
        const std::string label(item);
        // std::lround gives the nearest integer; "音量增加7倍" is 1 + 7 = 8, and 8 × 256 = 2048.
        EXPECT_EQ(VolumeValue(label), std::to_string(std::lround(256 * factorOf(label)))) << label;
    }
    EXPECT_EQ(VolumeValue("音量增加1倍"), "512");
    EXPECT_EQ(VolumeValue("音量降低90%"), "26");
    EXPECT_EQ(VolumeValue("音量增加7倍"), "2048");
}

TEST(LabelValues, BitRatesReadFromItemTexts)
{
    // Audio items are kbps figures that may be fractional, so "4.75" becomes 4750 and "12.2"
    // becomes 12200; the non-numeric automatic item gives -1000.
    const struct {
        const char* item;
        int32_t bitrate;
    } audio[] = {{"12.2", 12200}, {"4.75", 4750}, {"5.9", 5900}, {"320", 320000},
                 {"自动音频比特率", -1000}};
    for (const auto& a : audio)
        EXPECT_EQ(AudioBitrateValue(a.item), a.bitrate) << a.item;
    // Video items take the leading integer and ignore the rest, with or without a blank before the
    // bracket; "无" gives the same -1000 marker.
    const struct {
        const char* item;
        int32_t bitrate;
    } video[] = {{"528 kbps(中等质量)", 528000}, {"192 kbps (超低质量)", 192000},
                 {"9000 kbps(极高质量)", 9000000}, {"8 kbps", 8000}, {"无", -1000}};
    for (const auto& v : video)
        EXPECT_EQ(VideoBitrateValue(v.item), v.bitrate) << v.item;
}

TEST(OutputSettings, ResetKeepsFormatSourceAndCutMode)
{
    TOutputSettings s;
    s.FormatType = 19;
    s.SourceFile = "/clips/a.mts";
    s.CutMode = "Select";
    s.OutputFile = "/out/a_PAL.mpg";
    s.Volume = "512";
    s.VideoBitrate = s.AudioBitrate = -1000;
    s.CutStart = 10000;
    s.CutLength = 5000;
    s.AudioOnly = true;
    s.Target = "dvd";
    // Reset returns per-output values to their unset forms: "256" for volume, -1 for numbers,
    // empty strings and false. The -1000 set above must become -1, while the format, source file
    // and cut mode are kept.
    s.Reset();
    EXPECT_EQ(s.Volume, "256");
    EXPECT_EQ(s.VideoBitrate, -1);
    EXPECT_EQ(s.AudioBitrate, -1);
    EXPECT_EQ(s.CutStart, -1);
    EXPECT_EQ(s.CutLength, -1);
    EXPECT_FALSE(s.AudioOnly);
    EXPECT_EQ(s.OutputFile, "");
    EXPECT_EQ(s.Target, "");
    EXPECT_EQ(s.FormatType, 19);
    EXPECT_EQ(s.SourceFile, "/clips/a.mts");
    EXPECT_EQ(s.CutMode, "Select");
}

TEST(OutputSettings, FrameSizeDimensions)
{
    // Only a positive width and a present height parse, and text after the size is ignored; a
    // missing height, a minus sign, an empty text or a non-numeric item give no value.
    const struct {
        const char* text;
        int width, height;  // 0, 0: no dimensions
    } cases[] = {
        {"480*272  (PSP 3.03或更高固件版本适用)", 480, 272},
        {"320*240 (PSP所有固件版本适用)", 320, 240},
        {"1920*1080", 1920, 1080},
        {"保持原分辨率", 0, 0},
        {"", 0, 0},
        {"720*", 0, 0},
        {"-5*3", 0, 0},
    };
    for (const auto& c : cases) {
        const auto dimensions = FrameSizeDimensions(c.text);
        // A value is expected exactly when the case lists a non-zero width.
        EXPECT_EQ(dimensions.has_value(), c.width != 0) << c.text;
        if (dimensions) {
            EXPECT_EQ(dimensions->Width, c.width);
            EXPECT_EQ(dimensions->Height, c.height);
        }
    }
}
