// How the component, the engine and the logger behave when a window drives them: waiting from
// the main thread while workers wait for it, freeing objects from their own handlers, handlers
// that raise inside library callbacks. Each scenario runs under a watchdog, so a deadlock fails
// its case instead of hanging the run.
#include "ComponentTestSupport.h"

#include "../engine/JobTestSupport.h"
#include "support/LogCapture.h"
#include "support/SubtitleFixture.h"
#include "support/ThreadCount.h"
#include "support/Waiting.h"
#include "support/Watchdog.h"

#include "base/Event.h"
#include "media/AVProbe.h"

#include <filesystem>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct Scenario {
    const char* name;
    std::function<void()> run;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

// Output options that re-encode the picture with libx264 (which logs while it opens and
// closes) and copy the sound.
TOutputOptions X264Options(double seconds)
{
    TOutputOptions options = CopyOptions();
    options.VideoCodec = "libx264";
    options.RecordingTime = static_cast<int64_t>(seconds * 1e6);
    return options;
}

// A job with one input and one output, configured in this thread.
std::unique_ptr<TCustomFFmpeg> ConfiguredJob(const ScratchDir& dir, const std::string& output,
                                             const std::string& videoCodec = "copy")
{
    auto job = MakeJob();
    EXPECT_TRUE(job->OpenInput(Fixture("small.mp4"))) << job->LastError();
    CopyAll(*job);
    job->SetOption("vcodec", videoCodec);
    EXPECT_GT(job->OpenOutput(dir / output, false), 0) << job->LastError();
    return job;
}

// The pictures ffprobe decodes from the file's video stream.
int DecodedFrames(const std::string& file)
{
    return std::atoi(RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 " +
                                ShellQuote(file))
                         .c_str());
}

// 1. The destructor stops the run and waits for the notification threads, whose handlers wait
// for the main thread (as a window's handler that marshals its work does).
void DestroyWhileTerminateHandlersWaitForTheMainThread()
{
    ScratchDir dir;
    auto handled = std::make_shared<std::atomic<int>>(0);
    auto progressed = std::make_shared<std::atomic<int>>(0);
    auto vcl = std::make_unique<TestVCL>();
    vcl->SetProgressInterval(100);
    for (int i = 0; i < 2; ++i)
        vcl->AddCopyTask(dir, "small.mp4", SlowCopyOptions(4));
    auto destroying = std::make_shared<TEvent>();
    vcl->OnProgress = [progressed](TFFBaseComponent*, PProgressInfo) { ++*progressed; };
    vcl->OnTerminate = [handled, destroying](TFFBaseComponent*, const TTerminateInfo&) {
        destroying->Wait();  // the main thread is in the destructor by now
        SyncCall([handled] { ++*handled; });
    };
    vcl->StartTask(2);
    while (*progressed < 2)
        CheckSynchronize(5ms);
    destroying->Set();
    vcl.reset();
    EXPECT_EQ(*handled, 3);  // two tasks and the final notification, all before the end
}

// 2. The main thread probes files while workers open and close encoders that log, with the
// log delivered in the main thread.
void ProbeWhileConversionsLog()
{
    ScratchDir dir;
    LogCapture log(llInfo, true);
    TestVCL vcl;
    Recorder recorder(vcl);
    for (int i = 0; i < 4; ++i)
        vcl.AddCopyTask(dir, "small.mp4", X264Options(0.4));
    vcl.StartTask(2);
    TAVProbe probe;
    const char* const files[] = {"small.mp4", "mpeg4.avi", "multi.mkv", "avchd2s.mts"};
    int probed = 0;
    const auto finalArrived = [&] {
        const auto ends = recorder.Terminations();
        return std::any_of(ends.begin(), ends.end(), [](const auto& t) { return t.info.TaskIndex == -1; });
    };
    while (!finalArrived()) {
        EXPECT_TRUE(probe.LoadFile(Fixture(files[probed++ % 4]))) << probe.LastErrorText();
        probe.Close();
        CheckSynchronize();  // the workers' progress notifications wait for the main thread
    }
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(end.Completed && !end.ErrorFlag) << index << ": " << end.ErrorMessage;
    EXPECT_EQ(recorder.TaskEnds().size(), 4u);
    EXPECT_GT(probed, 0);
    CheckSynchronize();
    EXPECT_GT(log.Count("libx264"), 0);
}

// 3. Terminate without waiting starts the short-lived thread that reports the job's end; freeing
// the job at once must wait for it, not deadlock with it.
void FreeAJobRightAfterTerminate()
{
    ScratchDir dir;
    for (int round = 0; round < 20; ++round) {
        JobEvents events;
        auto job = ConfiguredJob(dir, "out.mkv");
        events.Attach(*job);
        job->Terminate(false);
        job.reset();
        EXPECT_EQ(events.TerminateCount(), 1u) << "round " << round;
    }
}

// 4. A log handler that raises, for a library line from inside libx264 and for the job's own
// lines: the line is dropped, the failure is logged once, the job goes on.
void RaisingLogHandler(bool inMainThread)
{
    ScratchDir dir;
    LogCapture log(llInfo, inMainThread);
    auto lines = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    FFLogger().SetOnLog([lines, mutex](TFFBaseComponent*, uint32_t, TLogLevel, const std::string& text) {
        {
            std::lock_guard lock(*mutex);
            lines->push_back(text);
        }
        if (text.find("libx264") != std::string::npos || text.find("Stream mapping") != std::string::npos)
            throw std::runtime_error("handler refuses");
    });
    auto job = ConfiguredJob(dir, "out.mkv", "libx264");
    TEvent ended;
    job->OnTerminate = [&](TCustomFFmpeg*) { ended.Set(); };
    TConvertThread* worker = job->Start(true);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    WaitServingMainThread(ended);
    job.reset();
    CheckSynchronize();
    EXPECT_EQ(DecodedFrames(dir / "out.mkv"), 125);
    std::lock_guard lock(*mutex);
    const auto reported = std::count(lines->begin(), lines->end(), "Error occurs OnLog: handler refuses");
    const auto raised = std::count_if(lines->begin(), lines->end(), [](const std::string& text) {
        return text.find("libx264") != std::string::npos || text.find("Stream mapping") != std::string::npos;
    });
    EXPECT_GT(raised, 1);
    EXPECT_EQ(reported, raised);  // once per raise
}

// 5. A terminate handler that frees its own job, on the worker and on the thread that reports a
// job cancelled before it ran: nothing may touch the job afterwards (the address sanitizer
// sees it when something does).
void TerminateHandlerFreesItsJob(bool started)
{
    ScratchDir dir;
    TEvent freed;
    const int threads = ThreadCount();
    TCustomFFmpeg* job = ConfiguredJob(dir, "out.mkv").release();
    job->OnTerminate = [&freed](TCustomFFmpeg* sender) {
        delete sender;
        freed.Set();
    };
    if (started) {
        TConvertThread* worker = job->Start(true);
        ASSERT_NE(worker, nullptr);
        worker->Resume();
    } else {
        job->Terminate(false);
    }
    WaitServingMainThread(freed);
    // A late touch of the freed job happens, if at all, before the job's threads have ended.
    EXPECT_TRUE(WaitFor([threads] { return ThreadCount() <= threads; }, 30));
    if (started) {
        EXPECT_EQ(DecodedFrames(dir / "out.mkv"), 125);
    }
}

// 6. One DVB subtitle feeds two outputs: both get its rectangles, and they are freed.
void DvbSubtitlesFeedTwoOutputs()
{
    ScratchDir dir;
    const std::string source = dir / "dvb.ts";
    ASSERT_TRUE(WriteDvbSubtitleFile(source, 3));
    ASSERT_EQ(SubtitlesWithRectangles(source), 3);
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(source)) << job->LastError();
    for (const char* name : {"first.ts", "second.ts"}) {
        job->SetOption("scodec", "dvbsub");
        ASSERT_GT(job->OpenOutput(dir / name, false), 0) << job->LastError();
    }
    job->Start(false);
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_EQ(SubtitlesWithRectangles(dir / "first.ts"), 3);
    EXPECT_EQ(SubtitlesWithRectangles(dir / "second.ts"), 3);
}

const Scenario kScenarios[] = {
    {"destroy the component while terminate handlers wait for the main thread",
     DestroyWhileTerminateHandlersWaitForTheMainThread},
    {"probe in the main thread while conversions log from encoder opening", ProbeWhileConversionsLog},
    {"free a job right after Terminate without waiting", FreeAJobRightAfterTerminate},
    {"log handler raises, delivered in the worker", [] { RaisingLogHandler(false); }},
    {"log handler raises, delivered in the main thread", [] { RaisingLogHandler(true); }},
    {"terminate handler frees its job on the worker", [] { TerminateHandlerFreesItsJob(true); }},
    {"terminate handler frees its cancelled job", [] { TerminateHandlerFreesItsJob(false); }},
    {"DVB subtitles feed two outputs", DvbSubtitlesFeedTwoOutputs},
};

class ThreadingScenario : public testing::TestWithParam<Scenario> {};

TEST_P(ThreadingScenario, FinishesInTime)
{
    const Scenario& scenario = GetParam();
    Watchdog watchdog(scenario.name, 120s);
    scenario.run();
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadingScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return ScenarioTestName(info.param.name); });

}  // namespace
