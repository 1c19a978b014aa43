// The probe on every test medium, checked against ffprobe on the same file.
#include "support/LogCapture.h"
#include "ProbeTestText.h"
#include "support/TestMedia.h"

#include "media/AVProbe.h"
#include "media/FFUtils.h"
#include "media/ProbeInfoText.h"
#include "base/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// ffprobe's view of a file as key -> value ("format_duration" -> "5.000000",
// "streams_stream_0_codec_name" -> "h264").
std::map<std::string, std::string> FFprobe(const std::string& path)
{
    // ffprobe scans every program table of a transport stream unless told not to; the probe
    // reads with the library's defaults, which do not, and that changes the estimated rates.
    const bool transportStream = path.ends_with(".ts") || path.ends_with(".mts");
    int status = 0;
    // The flat writer with s=_ prints one key=value per line, with the section names joined by
    // underscores, which gives keys such as format_duration.
    const std::string output = RunCommand(
        std::string("ffprobe -v error ") + (transportStream ? "-scan_all_pmts 0 " : "") +
        "-of flat=s=_ -show_entries "
        "format=format_name,duration,nb_streams:stream=codec_type,codec_name,width,height,sample_rate,"
        "channels,avg_frame_rate,r_frame_rate " +
            ShellQuote(path),
        &status);
    std::map<std::string, std::string> values;
    size_t start = 0;
    // Only lines that end in a newline are read; a final line without one is dropped.
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        // The flat writer quotes text values, so the first and last character are removed: "h264"
        // becomes h264, and unquoted numbers stay as they are.
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        // When a key appears again, the later value overwrites the earlier one.
        values[line.substr(0, equals)] = value;
    }
    return values;
}

std::vector<std::string> Lines(const std::string& text)
{
    // Only the end of the whole text is checked here; SplitLines does the cutting.
    EXPECT_TRUE(text.ends_with("\r\n")) << "every line ends with CR LF";
    return test::SplitLines(text);
}

const std::string* LineStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    // rfind(start, 0) == 0 is a prefix test. The first matching line is returned as a pointer into
    // lines, or nullptr if none matches.
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return &line;
    return nullptr;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// "30000/1001" gives {30000, 1001}; text that does not parse leaves {0, 1}, and "0/0" gives a zero
// denominator.
AVRational Rational(const std::string& text)
{
    AVRational rate{0, 1};
    std::sscanf(text.c_str(), "%d/%d", &rate.num, &rate.den);
    return rate;
}

// Maps ffprobe's codec_type to the word used in the info text. at() throws for any other type,
// such as attachment.
const std::map<std::string, std::string> kTypeNames = {
    {"video", "Video"}, {"audio", "Audio"}, {"subtitle", "Subtitle"}, {"data", "Data"}};

class ProbeFixture : public testing::TestWithParam<const char*> {};

TEST_P(ProbeFixture, AgreesWithFFprobe)
{
    LogCapture log;
    const std::string path = Fixture(GetParam());
    auto expected = FFprobe(path);
    // An empty map means ffprobe printed no key=value lines.
    ASSERT_FALSE(expected.empty()) << "ffprobe could not read " << path;

    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrorText();
    const std::vector<std::string> lines = Lines(probe.InfoText());

    EXPECT_TRUE(HasLine(lines, "File Name: " + path));
    EXPECT_TRUE(HasLine(lines, "Format Name: " + expected["format_format_name"]));
    const std::string& duration = expected["format_duration"];
    // ffprobe's seconds become microseconds, rounded: "5.000000" gives 5000000 for DurationText.
    // "N/A" expects the line "Duration: N/A".
    const std::string durationLine =
        duration == "N/A" ? "Duration: N/A"
                          : "Duration: " + DurationText(std::llround(std::stod(duration) * 1000000));
    EXPECT_TRUE(HasLine(lines, durationLine)) << durationLine;

    const int streams = std::stoi(expected["format_nb_streams"]);
    EXPECT_EQ(probe.StreamCount(), streams);
    int streamLines = 0;
    for (const std::string& line : lines)
        streamLines += line.rfind("Stream #", 0) == 0;
    // The number of lines starting with "Stream #" must equal ffprobe's stream count.
    EXPECT_EQ(streamLines, streams);

    for (int i = 0; i < streams; ++i) {
        const auto value = [&](const char* key) { return expected[Format("streams_stream_%d_%s", i, key)]; };
        const std::string* line = nullptr;
        // The index may be followed by "[", "(" or ",", and the first separator that matches wins.
        // Requiring a separator keeps "Stream #1" from matching the line for "Stream #10".
        for (const char* after : {"[", "(", ","})
            if (!line)
                line = LineStartingWith(lines, Format("Stream #%d%s", i, after));
        ASSERT_NE(line, nullptr) << "stream " << i;
        SCOPED_TRACE(*line);
        // For example, the line must contain "Video: h264".
        EXPECT_NE(line->find(kTypeNames.at(value("codec_type")) + ": " + value("codec_name")), std::string::npos);

        if (value("codec_type") == "video") {
            EXPECT_NE(line->find(value("width") + "x" + value("height")), std::string::npos);
            const AVRational average = Rational(value("avg_frame_rate"));
            // ffprobe prints 0/0 for an unknown average rate, so the average is checked only when
            // both parts are non-zero. r_frame_rate is checked in every case.
            if (average.num && average.den) {
                EXPECT_NE(line->find(RateText(av_q2d(average), "fps")), std::string::npos);
            }
            const AVRational real = Rational(value("r_frame_rate"));
            EXPECT_NE(line->find(RateText(av_q2d(real), "tbr")), std::string::npos);

            TVideoStreamInfo video;
            probe.GetVideoStreamInfo(i, video);
            EXPECT_EQ(video.Width, std::stoi(value("width")));
            EXPECT_EQ(video.Height, std::stoi(value("height")));
            // The probe's frame rate must equal ffprobe's r_frame_rate, not the average rate.
            EXPECT_EQ(video.FrameRateNum, real.num);
            EXPECT_EQ(video.FrameRateDen, real.den);
        } else if (value("codec_type") == "audio") {
            EXPECT_NE(line->find(value("sample_rate") + " Hz"), std::string::npos);
            TAudioStreamInfo audio;
            probe.GetAudioStreamInfo(i, audio);
            EXPECT_EQ(audio.SampleRate, std::stoi(value("sample_rate")));
            EXPECT_EQ(audio.Channels, std::stoi(value("channels")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Media, ProbeFixture,
                         testing::Values("avchd.mts", "small.mp4", "mpeg4.avi", "multi.mkv", "mpeg2.mpg",
                                         "mpeg2.vob", "tags.mp3", "mono22050.wav", "video_only.mp4",
                                         "audio_only.m4a", "jump.ts", "twoprog.ts", "truncated.mts",
                                         "测试 视频 \"引号\" 'q'.mp4"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names use the index, because the last file name contains
                             // spaces, quotes and non-ASCII characters.
                             return "File" + std::to_string(info.index);
                         });

// Broken files are rejected (or read as far as they go) exactly when ffprobe rejects them, and
// probing them again on the same probe is as safe as the first time.
TEST(ProbeBrokenFiles, FailLikeFFprobeWithTheFileNameInTheError)
{
    LogCapture log;
    // One probe is reused for every file and both attempts, so a failed load must not leave state
    // that spoils the next one.
    TAVProbe probe;
    for (const char* name : {"truncated.mts", "truncated.mp4", "empty.mp4", "text.mp4"}) {
        const std::string path = Fixture(name);
        int status = 0;
        // Only ffprobe's exit status is used; its output is discarded.
        RunCommand("ffprobe -v quiet " + ShellQuote(path), &status);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool loaded = probe.LoadFile(path);
            EXPECT_EQ(loaded, status == 0) << name;
            if (loaded) {
                EXPECT_FALSE(probe.InfoText().empty());
            } else {
                // After a failure, the error text must start with the path followed by ": ", and
                // the probe must report no context and a stream count of -1 rather than 0.
                EXPECT_EQ(probe.LastErrorText().rfind(path + ": ", 0), 0u) << probe.LastErrorText();
                EXPECT_EQ(probe.FormatContext(), nullptr);
                EXPECT_EQ(probe.StreamCount(), -1);
            }
        }
    }
}

}  // namespace
