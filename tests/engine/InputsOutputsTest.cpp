// Opening inputs, creating outputs and setting up a transcode: the choices and the messages.
#include "JobTestSupport.h"
#include "support/LogCapture.h"
#include "support/TestMedia.h"

#include <filesystem>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Unlike a helper that checks for errors, this one leaves the error flag alone, so each test can
// expect either success or a specific failure message.
void RunTo(TCustomFFmpeg& job, const std::string& output)
{
    ASSERT_GT(job.OpenOutput(output, false), 0) << job.LastError();
    job.Start(false);
}

}  // namespace

// A 1440x1080 picture with a 4/3 sample aspect shows 1440*4/3 = 1920 wide. The frame aspect ratio
// is therefore 1920/1080 = 16/9.
TEST(Inputs, AspectRatioDurationAndFormatDefaults)
{
    ScratchDir dir;
    const std::string anamorphic = dir / "hdv.mkv";
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1440x1080:rate=25:duration=0.2 -vf setsar=4/3 "
               "-c:v mpeg2video " + ShellQuote(anamorphic));
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(anamorphic));
    EXPECT_NEAR(job->Options().frameAspectRatio, 16.0 / 9.0, 1e-4);
    EXPECT_EQ(job->Options().framePixFmt, AV_PIX_FMT_YUV420P);

    // The longer of two inputs sets the duration.
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    ASSERT_TRUE(job->OpenInput(Fixture("twoprog.ts")));
    // TotalDuration is in microseconds, so dividing by 1e6 gives seconds, checked to within 50 ms.
    EXPECT_NEAR(job->TotalDuration() / 1e6, 5.0, 0.05);

    // The "f" option applies to the next input. An unknown input format raises FFmpegException
    // instead of making OpenInput return false the way a missing program does.
    try {
        job->SetOption("f", "nosuchformat");
        job->OpenInput(Fixture("small.mp4"));
        FAIL() << "an unknown input format must raise";
    } catch (const FFmpegException& e) {
        EXPECT_STREQ(e.what(), "Unknown input format: \"nosuchformat\"");
    }
}

TEST(Inputs, ProgramSelection)
{
    ScratchDir dir;
    auto job = MakeJob();
    job->SetOption("programid", "7");
    // A program id the file lacks makes OpenInput return false with a message, and the input is
    // not kept (InputCount stays 0).
    EXPECT_FALSE(job->OpenInput(Fixture("twoprog.ts")));
    EXPECT_EQ(job->LastError(), "Specified program id not found");
    EXPECT_EQ(job->InputCount(), 0);

    job = MakeJob();
    job->SetOption("programid", "2");
    // Program id 2 selects the second program of twoprog.ts, whose video is 160x120, so that size
    // in the copy shows which program was taken.
    ASSERT_TRUE(job->OpenInput(Fixture("twoprog.ts")));
    job->SetOption("vcodec", "copy");
    job->SetOption("acodec", "copy");
    RunTo(*job, dir / "second.mkv");
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_EQ(RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " +
                         ShellQuote(dir / "second.mkv")),
              "160,120\n");
}

TEST(Inputs, SeekingBeforeAnInputKeepsOrShiftsTimestamps)
{
    for (const bool copyTimestamps : {false, true}) {
        SCOPED_TRACE(copyTimestamps ? "copyts" : "shifted");
        ScratchDir dir;
        auto job = MakeJob();
        // "ss" is given before OpenInput, so it is a seek on the input. "copyts" is a flag and
        // takes an empty value.
        job->SetOption("ss", "2");
        if (copyTimestamps)
            job->SetOption("copyts", "");
        ASSERT_TRUE(job->OpenInput(Fixture("avchd.mts")));
        job->SetOption("vcodec", "copy");
        job->SetOption("an", "1");
        RunTo(*job, dir / "cut.ts");
        ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
        const std::vector<ProbedPacket> packets = ProbePackets(dir / "cut.ts", "v:0");
        ASSERT_FALSE(packets.empty());
        // The file starts at 1.4 s; the transport stream muxer adds its own 1.4 s.
        const double first = packets.front().dts - 1.4;
        if (copyTimestamps)
            EXPECT_NEAR(first, 1.4 + 2.0, 0.5);
        else
            EXPECT_NEAR(first, 0.0, 0.5);
    }
}

TEST(Outputs, StreamTypesFollowTheInputs)
{
    ScratchDir dir;
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("video_only.mp4")));
    job->SetOption("vcodec", "copy");
    RunTo(*job, dir / "picture.mp4");
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    // Only the input's video stream exists, so a copy produces exactly one output stream.
    EXPECT_EQ(Probe(dir / "picture.mp4").streams.size(), 1u);

    job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("tags.mp3")));
    // tags.mp3 holds only audio, so dropping audio leaves no stream. The job then fails and no
    // output file remains.
    job->SetOption("an", "1");
    RunTo(*job, dir / "nothing.mp4");
    EXPECT_EQ(job->ErrorMessage(), "Output file #0 does not contain any stream");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.mp4"));
}

TEST(Outputs, JoinWithThreeInputs)
{
    ScratchDir dir;
    auto job = MakeJob();
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("vcodec", "copy");
    job->SetOption("acodec", "copy");
    // In join mode, OpenOutput returns the number of inputs joined (3). The total duration becomes
    // their sum: 3 × 5 s = 15,000,000 µs.
    EXPECT_EQ(job->OpenOutput(dir / "three.mkv", true), 3);
    EXPECT_EQ(job->TotalDuration(), 15000000);
    // After a join, a second output is refused with -1.
    EXPECT_EQ(job->OpenOutput(dir / "more.mkv", false), -1);
    EXPECT_EQ(job->LastError(), "Cannot join more than one output file.");
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_NEAR(Probe(dir / "three.mkv").duration, 15.0, 0.1);

    // Join with one input is a plain output.
    job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("vcodec", "copy");
    // Joining a single input returns 1 but does not enable join mode.
    EXPECT_EQ(job->OpenOutput(dir / "single.mkv", true), 1);
    EXPECT_FALSE(job->JoinMode());
}

TEST(Outputs, ClosestSampleRateWithAWarning)
{
    LogCapture log;
    ScratchDir dir;
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("vn", "1");
    job->SetOption("ar", "44100");
    job->SetOption("acodec", "libopus");  // offers 48000, 24000, 16000, 12000 and 8000 Hz
    RunTo(*job, dir / "voice.ogg");
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    // 44100 Hz is not among libopus's rates. The closest, 48000, is used and a warning is logged
    // exactly once.
    EXPECT_EQ(log.Count("Requested sampling rate unsupported using closest supported (48000)"), 1);
    EXPECT_EQ(RunCommand("ffprobe -v error -show_entries stream=sample_rate -of csv=p=0 " + ShellQuote(dir / "voice.ogg")),
              "48000\n");
}

// Each case sets options that fail during setup. The test checks the error flag, the exact
// message, and that no output file remains.
TEST(Setup, FailuresAreReportedWithTheirMessages)
{
    ScratchDir dir;
    const struct {
        const char* fixture;
        std::vector<std::pair<const char*, const char*>> options;
        const char* extension;
        const char* message;
    } cases[] = {
        {"small.mp4", {{"vcodec", "copy"}, {"acodec", "copy"}, {"vol", "512"}}, "mkv",
         "-acodec copy and -vol are incompatible (frames are not decoded)"},
        {"small.mp4", {{"map", "0.0"}, {"vn", "1"}, {"acodec", "copy"}}, "mkv",
         "Codec type mismatch for mapping #0.0 (Video) -> #0.0 (Audio)"},
        {"small.mp4", {{"map", "0.0"}, {"map", "0.1"}, {"map", "0.1"}, {"vcodec", "copy"}, {"acodec", "copy"}}, "mkv",
         "Number of stream maps must match number of output streams"},
        {"small.mp4", {{"map", "0.7"}, {"vn", "1"}, {"acodec", "copy"}}, "mkv", "Could not find input stream #0.7"},
        {"small.mp4", {{"map_meta_data", "3:0"}, {"vcodec", "copy"}, {"acodec", "copy"}}, "mkv",
         "Invalid output file index 3 map_meta_data(3,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto job = MakeJob();
        ASSERT_TRUE(job->OpenInput(Fixture(c.fixture)));
        for (const auto& [name, value] : c.options)
            job->SetOption(name, value);
        RunTo(*job, dir / (std::string("out.") + c.extension));
        EXPECT_TRUE(job->ErrorFlag());
        EXPECT_EQ(job->ErrorMessage(), c.message);
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string("out.") + c.extension)));
    }
}

TEST(Setup, TwoPassLogFiles)
{
    ScratchDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The first pass writes ffmpeg2pass-0.log into the current folder, so the test moves into the
    // scratch folder and returns to the previous one at the end.
    std::filesystem::current_path(dir.Path());
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("an", "1");
    job->SetOption("vcodec", "mpeg4");
    job->SetOption("pass", "1");
    RunTo(*job, dir / "first.avi");
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_GT(std::filesystem::file_size(dir / "ffmpeg2pass-0.log"), 0u);

    job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("an", "1");
    job->SetOption("vcodec", "mpeg4");
    job->SetOption("pass", "2");
    // With the "missing" prefix, pass 2 looks for missing-0.log, which does not exist, so the job
    // fails with that file named.
    job->SetOption("passlogfile", "missing");
    RunTo(*job, dir / "second.avi");
    EXPECT_EQ(job->ErrorMessage(), "Cannot read file: Error reading log file \"missing-0.log\" for pass-2 encoding");

    job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("an", "1");
    job->SetOption("vcodec", "mpeg4");
    job->SetOption("pass", "2");
    // With no prefix set, pass 2 reads the ffmpeg2pass-0.log written by the first pass and
    // produces a file that decodes without errors.
    RunTo(*job, dir / "second.avi");
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_EQ(DecodeErrors(dir / "second.avi"), "");
    std::filesystem::current_path(previous);
}
