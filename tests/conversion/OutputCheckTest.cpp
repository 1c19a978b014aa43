// The check of completed outputs: good files pass, broken ones (truncated, a stream removed,
// shortened, unreadable) are caught with the fault that names what is wrong; outputs of sources
// whose headers misstate their length are held against what the run really read.
#include "ComponentTestSupport.h"
#include "conversion/OutputCheck.h"
#include "support/MisstatedLength.h"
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

// A source whose header misstates its length, converted by the component as a front end would.
struct MisstatedCase {
    const char* name;
    std::string (*make)(const std::string& path);  // null: the fixture `fixture` as it is
    const char* fixture;
    const char* videoCodec;  // empty: no video
    const char* audioCodec;
    const char* extension;
    double trueSeconds;      // what the source really holds (the ffmpeg CLI decodes as much)
    bool headerLies;
};

std::string ProgramStreamSource(const std::string&) { return Fixture("avchd.mts"); }

const MisstatedCase kMisstated[] = {
    // The header states 3.09 s; it holds 5.06 s.
    {"asf_header_short", MakeAsfWithShortHeader, "lying.wmv", "mpeg4", "aac", "mkv", 5.06, true},
    // Estimated from the first frames' bit rate: 42 s; it holds 20 s.
    {"amr_variable_rate", MakeVariableRateAmr, "vbr.amr", "", "aac", "m4a", 20.08, true},
    // 1080i pictures in MPEG-1 at a high rate: the multiplexer puts the last second's sound far
    // ahead of its pictures, where a seek by time to the last second lands after it.
    {"mpeg_program_stream", ProgramStreamSource, "avchd.mts", "mpeg1video", "mp2", "mpg", 4.01, false},
};

class MisstatedLength : public ::testing::TestWithParam<MisstatedCase> {};

TEST_P(MisstatedLength, GoodOutputPassesAndACutOneFails)
{
    const MisstatedCase& c = GetParam();
    ScratchDir dir;
    const std::string source = c.make(dir / c.fixture);
    ASSERT_FALSE(source.empty());
    const double stated =
        std::stod(RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(source)));
    if (c.headerLies) {
        EXPECT_GT(std::abs(stated - c.trueSeconds), 1.0) << "the header states " << stated << " s";
    }
    const std::string output = dir / (std::string("out.") + c.extension);

    TestVCL vcl;
    vcl.SetTriggerEventInMainThread(false);
    TInputOptions input;
    InitInputOptions(input);
    ASSERT_EQ(vcl.AddTask(source, &input), 0) << vcl.LastErrorText();
    TOutputOptions options;
    InitOutputOptions(options);
    options.VideoCodec = c.videoCodec;
    options.VideoDisable = std::string(c.videoCodec).empty();
    options.AudioCodec = c.audioCodec;
    if (std::string(c.audioCodec) == "mp2")
        options.AudioSampleRate = 44100;
    ASSERT_TRUE(vcl.SetOutputFile(0, output, &options)) << vcl.LastErrorText();
    Recorder recorder(vcl);
    vcl.StartTask(1);
    ASSERT_TRUE(recorder.WaitFinal(120s));
    const TTerminateInfo end = recorder.TaskEnds()[0];
    ASSERT_TRUE(end.Completed) << end.ErrorMessage;

    // What the run read is the source's real length, not its header's.
    const TOutputExpectation expected = ExpectedFromRun(end.StreamSpans, options);
    EXPECT_NEAR(expected.Duration / 1e6, c.trueSeconds, 0.1);
    EXPECT_EQ(expected.Video, !options.VideoDisable);
    EXPECT_TRUE(expected.Audio);
    const TOutputCheck good = CheckOutput(output, expected);
    EXPECT_TRUE(good.Passed()) << OutputFaultTextEnglish(good);
    EXPECT_TRUE(FinishCompletedOutput(input, options, end.StreamSpans).Passed());

    // The same output cut short, as by a full disk or an interrupted copy (an MP4 whose index
    // comes last cannot even be opened then).
    const std::string cut = dir / (std::string("cut.") + c.extension);
    std::filesystem::copy_file(output, cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 6 / 10);
    const TOutputCheck truncated = CheckOutput(cut, expected);
    EXPECT_FALSE(truncated.Passed());

    // Held against a run that read 2 s less, the output is too long, and the reason says which
    // stream was read how far.
    std::vector<TStreamSpan> shorter = end.StreamSpans;
    for (TStreamSpan& span : shorter)
        span.Last -= 2000000;
    const TOutputCheck longer = CheckOutput(output, ExpectedFromRun(shorter, options));
    ASSERT_EQ(longer.Fault, TOutputFault::Duration);
    EXPECT_NE(OutputFaultTextEnglish(longer).find(") was read from "), std::string::npos) << OutputFaultTextEnglish(longer);
    EXPECT_NE(OutputFaultText(longer).find("读取了"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sources, MisstatedLength, ::testing::ValuesIn(kMisstated),
                         [](const auto& info) { return std::string(info.param.name); });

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
