// The check of completed outputs: good files pass, broken ones (truncated, a stream removed,
// shortened, unreadable) are caught with the fault that names what is wrong.
#include "conversion/OutputCheck.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct CheckCase {
    const char* name;
    const char* ffmpegArguments;  // applied to small.mp4 (5 s, video and audio) by the ffmpeg CLI
    const char* extension;
    double keepFraction;          // of the file's bytes; 1 keeps it whole
    int64_t cutLength;            // microseconds asked of the job; -1 none
    TOutputFault fault;
};

const CheckCase kCases[] = {
    {"copy_mkv", "-c copy", "mkv", 1, -1, TOutputFault::None},
    {"encoded_mp4", "-c:v mpeg4 -c:a aac", "mp4", 1, -1, TOutputFault::None},
    {"encoded_avi", "-c:v mpeg4 -c:a mp3", "avi", 1, -1, TOutputFault::None},
    {"cut_as_asked", "-t 3 -c:v mpeg4 -c:a aac", "mkv", 1, 3000000, TOutputFault::None},
    {"audio_removed", "-an -c copy", "mkv", 1, -1, TOutputFault::NoAudio},
    {"video_removed", "-vn -c copy", "mkv", 1, -1, TOutputFault::NoVideo},
    {"shortened", "-t 3 -c copy", "mkv", 1, -1, TOutputFault::Duration},
    {"cut_longer_than_asked", "-t 4 -c copy", "mkv", 1, 2000000, TOutputFault::Duration},
    // The header still states 5 s; the data ends early.
    {"truncated_mkv", "-c copy", "mkv", 0.6, -1, TOutputFault::EndDoesNotDecode},
    // The index comes last in this layout: without it nothing can be read.
    {"truncated_mp4", "-c copy", "mp4", 0.6, -1, TOutputFault::Unreadable},
};

class OutputCheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(OutputCheckCases, MarksTheOutputAsTheRuleSays)
{
    const CheckCase& c = GetParam();
    ScratchDir dir;
    const std::string output = dir / (std::string("out.") + c.extension);
    int status = 0;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) + " " + c.ffmpegArguments + " " +
                   ShellQuote(output) + " 2>&1",
               &status);
    ASSERT_EQ(status, 0);
    if (c.keepFraction < 1)
        std::filesystem::resize_file(output, static_cast<uintmax_t>(std::filesystem::file_size(output) * c.keepFraction));

    TInputOptions input;
    input.FileName = Fixture("small.mp4");
    TOutputOptions options;
    options.FileName = output;
    if (c.cutLength > 0)
        options.RecordingTime = c.cutLength;
    const TOutputExpectation expected = ExpectedOutput(input.FileName, input, options);
    EXPECT_TRUE(expected.Video && expected.Audio);
    EXPECT_EQ(expected.Duration, c.cutLength > 0 ? c.cutLength : 5000000);

    const TOutputCheck check = CheckOutput(output, expected);
    EXPECT_EQ(check.Fault, c.fault) << OutputFaultTextEnglish(check);
    EXPECT_EQ(check.Passed(), c.fault == TOutputFault::None);
    EXPECT_EQ(OutputFaultText(check).empty(), check.Passed());
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputCheckCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputCheck, ExpectationFollowsTheContainerAndTheOptions)
{
    TInputOptions input;
    input.FileName = Fixture("small.mp4");
    TOutputOptions audioOnly;
    audioOnly.FileName = "x.wav";
    TOutputExpectation expected = ExpectedOutput(input.FileName, input, audioOnly);
    EXPECT_FALSE(expected.Video);
    EXPECT_TRUE(expected.Audio);

    TOutputOptions silent;
    silent.FileName = "x.mkv";
    silent.AudioDisable = true;
    expected = ExpectedOutput(input.FileName, input, silent);
    EXPECT_TRUE(expected.Video);
    EXPECT_FALSE(expected.Audio);

    // A cut from 1 s to the end of the 5 s source.
    input.StartTime = 1000000;
    expected = ExpectedOutput(input.FileName, input, silent);
    EXPECT_EQ(expected.Duration, 4000000);
}

TEST(OutputCheck, ReasonsNameTheFault)
{
    TOutputCheck check;
    check.Fault = TOutputFault::Duration;
    check.Duration = 3000000;
    check.ExpectedDuration = 5000000;
    EXPECT_EQ(OutputFaultText(check), "输出文件时长3.00秒，应为5.00秒");
    EXPECT_EQ(OutputFaultTextEnglish(check), "the output lasts 3.00 s instead of 5.00 s");
    check.Fault = TOutputFault::NoAudio;
    EXPECT_EQ(OutputFaultText(check), "输出文件缺少音频流");
}

}  // namespace
