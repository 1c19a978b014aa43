// A job's lifecycle: start, stop, terminate, pause, failures, progress reports and clean-up.
#include "JobTestSupport.h"
#include "support/TestMedia.h"

#include <chrono>
#include <filesystem>

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

// Start fails without an output or without an input. It returns nullptr, sets the error message,
// delivers exactly one OnTerminate and leaves the job finished.
TEST(JobLifecycle, StartWithoutOutputOrInputFailsWithOneTerminate)
{
    ScratchDir dir;
    {
        auto job = MakeJob();
        JobEvents events;
        events.Attach(*job);
        ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
        EXPECT_EQ(job->Start(true), nullptr);
        EXPECT_TRUE(job->ErrorFlag());
        EXPECT_EQ(job->ErrorMessage(), "At least one output file must be specified");
        EXPECT_EQ(events.TerminateCount(), 1u);
        EXPECT_TRUE(job->Finished());
    }
    {
        auto job = MakeJob();
        JobEvents events;
        events.Attach(*job);
        ASSERT_GT(job->OpenOutput(dir / "out.mkv", false), 0);
        EXPECT_EQ(job->Start(false), nullptr);
        EXPECT_EQ(job->ErrorMessage(), "At least one input file must be specified");
        EXPECT_EQ(events.TerminateCount(), 1u);
        // OpenOutput did not create the file under its final name, and the failed start leaves
        // none behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mkv"));
    }
}

// Once a job has completed, further Start calls, synchronous or not, return nullptr and deliver no
// further OnTerminate. Reset makes the job usable again.
TEST(JobLifecycle, ASecondStartDoesNothingUntilReset)
{
    ScratchDir dir;
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "out.mkv", false), 0);
    job->Start(false);
    EXPECT_TRUE(job->Completed());
    EXPECT_EQ(job->Start(false), nullptr);
    EXPECT_EQ(job->Start(true), nullptr);
    EXPECT_EQ(events.TerminateCount(), 1u);

    job->Reset();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "again.mkv", false), 0);
    // Start(true) returns a worker thread that does nothing until Resume is called. Stop(true)
    // then ends the run and delivers the second OnTerminate.
    TConvertThread* worker = job->Start(true);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    job->Stop(true);
    EXPECT_EQ(events.TerminateCount(), 2u);
}

// The count is checked right after Terminate(true) returns, so the event has already been
// delivered by then, on a thread other than the caller's. A second Terminate delivers nothing
// more.
TEST(JobLifecycle, TerminateOfAJobThatNeverRanDeliversOneTerminateFromAnotherThread)
{
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->Terminate(true);
    ASSERT_EQ(events.TerminateCount(), 1u);
    EXPECT_NE(events.terminateThreads[0], std::this_thread::get_id());
    EXPECT_TRUE(job->Finished());
    job->Terminate(true);
    EXPECT_EQ(events.TerminateCount(), 1u);
}

TEST(JobLifecycle, StopInTheMiddleLeavesAPlayableFileWithItsTrailer)
{
    ScratchDir dir;
    const std::string output = dir / "stopped.mp4";
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    // small.mp4 lasts 5 s, so at native rate it is still running at 1.5 s when Stop is called.
    job->SetOption("re", "1");  // read at the native rate, so the job is still running below
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(output, false), 0);
    TConvertThread* worker = job->Start(true);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(job->Running());
    job->Stop(true);

    EXPECT_FALSE(job->Running());
    EXPECT_FALSE(job->Completed());
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_EQ(events.TerminateCount(), 1u);
    // Stop(true) writes the trailer, so the partial MP4 is readable. Its duration, between 0.5 and
    // 4 s, shows it ended early, and it is not counted as completed.
    const ProbedFile result = Probe(output);  // MP4 is unreadable without its trailer
    ASSERT_TRUE(result.readable);
    EXPECT_GT(result.duration, 0.5);
    EXPECT_LT(result.duration, 4.0);
    EXPECT_EQ(DecodeErrors(output), "");
}

TEST(JobLifecycle, PauseHoldsTheWorkerUntilResume)
{
    ScratchDir dir;
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    // A report interval of 0 gives a report for each packet, so a paused worker shows up as
    // reports that stop growing.
    job->SetReportInterval(0);
    job->SetOption("re", "1");
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "paused.mkv", false), 0);
    TConvertThread* worker = job->Start(true);
    worker->Resume();
    std::this_thread::sleep_for(300ms);
    job->Pause();
    std::this_thread::sleep_for(100ms);  // let the worker reach the gate
    size_t before;
    {
        std::lock_guard lock(events.mutex);
        before = events.reports.size();
    }
    std::this_thread::sleep_for(400ms);
    {
        std::lock_guard lock(events.mutex);
        // One extra report is allowed, for a packet already in progress when the pause took
        // effect.
        EXPECT_LE(events.reports.size(), before + 1);
    }
    EXPECT_TRUE(job->Running());
    // The worker is resumed before Stop is called.
    job->Resume();
    job->Stop(true);
    EXPECT_EQ(events.TerminateCount(), 1u);
}

TEST(JobLifecycle, AFailedHeaderLeavesNoFileBehind)
{
    ScratchDir dir;
    const std::string output = dir / "ac3.flv";
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    ASSERT_TRUE(job->OpenInput(Fixture("avchd.mts")));
    CopyAll(*job);  // FLV cannot carry AC-3: the header is refused
    // After OpenOutput, only a temporary file exists: the final name is absent but the folder is
    // not empty.
    ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
    // Written under a temporary name until the file is complete.
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::is_empty(dir.Path()));
    job->Start(false);
    EXPECT_TRUE(job->ErrorFlag());
    EXPECT_EQ(job->ErrorMessage(), "Could not write header for output file #0 (incorrect codec parameters ?)");
    EXPECT_EQ(events.TerminateCount(), 1u);
    // The refused header removes the temporary file too, leaving the folder empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(JobLifecycle, ReportIntervalZeroReportsEveryPacketOnceVideoHasStarted)
{
    ScratchDir dir;
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    job->SetReportInterval(0);
    ASSERT_TRUE(job->OpenInput(Fixture("avchd.mts")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "out.mkv", false), 0);
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();

    // 100 video and about 125 audio packets; only reports after the first picture count.
    ASSERT_GT(events.reports.size(), 200u);
    int lastFrame = 0;
    for (const ProgressReport& report : events.reports) {
        EXPECT_GE(report.frameNumber, 1);
        EXPECT_GE(report.frameNumber, lastFrame);
        EXPECT_EQ(report.quality, -1.0f);
        EXPECT_EQ(report.totalDuration, job->TotalDuration());
        lastFrame = report.frameNumber;
    }
    const ProgressReport& last = events.reports.back();
    // The last report carries file index -1. Its output size equals the size of the finished file
    // on disk.
    EXPECT_EQ(last.fileIndex, -1);
    EXPECT_EQ(last.frameNumber, 100);
    EXPECT_NEAR(last.currentTime / 1e6, 4.0, 0.05);
    EXPECT_EQ(last.outputSize, static_cast<int64_t>(std::filesystem::file_size(dir / "out.mkv")));
}

// With no video, frame number and fps are both reported as -1, and progress time alone reaches the
// mp3's 5.04 s.
TEST(JobLifecycle, AudioOnlyOutputReportsNoFrameNumbers)
{
    ScratchDir dir;
    auto job = MakeJob();
    JobEvents events;
    events.Attach(*job);
    job->SetReportInterval(0);
    ASSERT_TRUE(job->OpenInput(Fixture("tags.mp3")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "out.mkv", false), 0);
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    ASSERT_GT(events.reports.size(), 100u);
    for (const ProgressReport& report : events.reports) {
        EXPECT_EQ(report.frameNumber, -1);
        EXPECT_EQ(report.fps, -1);
        EXPECT_EQ(report.quality, -1.0f);
    }
    EXPECT_NEAR(events.reports.back().currentTime / 1e6, 5.04, 0.05);
}

// Each message is the path followed by ": " and the reason. A failed open keeps no input.
TEST(JobLifecycle, BadInputsGiveAClearMessage)
{
    const std::string missing = Fixture("no such file.mp4");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, missing + ": No such file or directory"},
        {Fixture("empty.mp4"), Fixture("empty.mp4") + ": Invalid data found when processing input"},
        {Fixture("text.mp4"), Fixture("text.mp4") + ": Invalid data found when processing input"},
        {Fixture("truncated.mp4"), Fixture("truncated.mp4") + ": Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        auto job = MakeJob();
        EXPECT_FALSE(job->OpenInput(c.path));
        EXPECT_EQ(job->LastError(), c.message);
        EXPECT_EQ(job->InputCount(), 0);
    }
}

TEST(JobLifecycle, ATruncatedTransportStreamConvertsWhatIsReadable)
{
    ScratchDir dir;
    const std::string output = dir / "rest.mkv";
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("truncated.mts")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(output, false), 0);
    job->Start(false);
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    // Copying from a truncated transport stream succeeds. Its duration is within one picture (1/25
    // s = 40 ms) of the readable source's duration.
    EXPECT_NEAR(Probe(output).duration, Probe(Fixture("truncated.mts")).duration, 1.0 / 25);
}

TEST(JobLifecycle, OutputsThatCannotBeCreated)
{
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    // Each failure returns -1 with its own message. "f" forces the output format, so an unknown
    // name fails even with a .mkv extension. No output is kept.
    EXPECT_EQ(job->OpenOutput("/nonexistent-folder/out.mkv", false), -1);
    EXPECT_EQ(job->LastError(), "/nonexistent-folder/out.mkv: No such file or directory");
    EXPECT_EQ(job->OpenOutput("out.unknownextension", false), -1);
    EXPECT_EQ(job->LastError(), "Unable to find a suitable output format for 'out.unknownextension'");
    job->SetOption("f", "nosuchformat");
    EXPECT_EQ(job->OpenOutput("out.mkv", false), -1);
    EXPECT_EQ(job->LastError(), "Requested output format 'nosuchformat' is not a suitable output format");
    EXPECT_EQ(job->OutputCount(), 0);
}
