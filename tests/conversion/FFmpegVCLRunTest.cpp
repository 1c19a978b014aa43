// Runs of real stream-copy conversions: how many tasks start, on which threads, what every
// notification says and in which order, stopping, pausing and failing handlers.
#include "ComponentTestSupport.h"

#include <pthread.h>
#include <sched.h>

#include <set>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Checks the termination list. It must have one entry per task plus the final one, tagged -1, and
// that final entry must come last. The task entries may arrive in any order. For example, with
// taskCount 3 an order of {2,0,1,-1} passes. A failed ASSERT here returns only from this helper,
// not from the calling test.
void ExpectFinalLast(const std::vector<Recorder::Terminate>& terminations, size_t taskCount)
{
    const std::vector<int> order = ArrivalOrder(terminations);
    ASSERT_EQ(order.size(), taskCount + 1);
    EXPECT_EQ(order.back(), -1);
    // Drops the trailing -1 and sorts the rest, so the check ignores which worker finished first
    // but still catches a missing or duplicated index.
    std::vector<int> tasks(order.begin(), order.end() - 1);
    std::sort(tasks.begin(), tasks.end());
    for (size_t i = 0; i < taskCount; ++i)
        EXPECT_EQ(tasks[i], static_cast<int>(i));
    // Only the final notification is checked here; the per-task ends stay with the callers,
    // because some tests expect them to fail.
    const TTerminateInfo& final = terminations.back().info;
    EXPECT_TRUE(final.Completed);
    EXPECT_FALSE(final.ErrorFlag);
    EXPECT_EQ(final.ErrorMessage, "");
}

}  // namespace

TEST(FFmpegVCLRun, ThreadModeStartsThreadCountTasksAndTheRestFromEndingWorkers)
{
    // Covers more tasks than threads, more threads than tasks, and a single thread. {5,2} starts
    // both tasks at once; {2,3} and {1,2} leave work for ending workers.
    const struct {
        int threads;
        int tasks;
    } cases[] = {{2, 3}, {5, 2}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.tasks) + " tasks");
        ScratchDir dir;
        TestVCL vcl;
        // Notifications stay on worker threads, so the thread of each termination shows which
        // worker ended which task.
        vcl.SetTriggerEventInMainThread(false);
        for (int i = 0; i < c.tasks; ++i)
            vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(0.3));
        Recorder recorder(vcl);
        vcl.StartTask(c.threads);
        // Tasks claimed before StartTask returns: min(2,3)=2, min(5,2)=2, min(1,2)=1.
        const int atOnce = std::min(c.threads, c.tasks);
        // Read right after StartTask returns, so only claims made inside StartTask are counted.
        // The 0.3 s copies are slow enough that no worker has finished and claimed another task
        // yet.
        EXPECT_EQ(static_cast<int>(vcl.Claims().size()), atOnce);
        ASSERT_TRUE(recorder.WaitFinal());

        const std::vector<TestVCL::Claim> claims = vcl.Claims();
        ASSERT_EQ(static_cast<int>(claims.size()), c.tasks);
        for (int i = 0; i < c.tasks; ++i) {
            EXPECT_EQ(claims[i].taskIndex, i);
            if (i < atOnce) {
                // The first atOnce tasks are claimed by the calling thread itself, during
                // StartTask.
                EXPECT_EQ(claims[i].thread, std::this_thread::get_id());
                EXPECT_TRUE(claims[i].duringStartTask);
            } else {
                // Claimed by the worker of a task that had just ended.
                bool fromEndingWorker = false;
                // A later task passes if its claiming thread equals the terminate thread of any
                // earlier task.
                for (int j = 0; j < i; ++j)
                    fromEndingWorker |= claims[i].thread == vcl.TerminateThread(j);
                EXPECT_TRUE(fromEndingWorker) << "task " << i;
                EXPECT_NE(claims[i].thread, std::this_thread::get_id());
            }
        }
        const auto terminations = recorder.Terminations();
        ExpectFinalLast(terminations, c.tasks);
        for (const auto& [index, end] : recorder.TaskEnds()) {
            EXPECT_TRUE(end.Completed) << index;
            EXPECT_FALSE(end.ErrorFlag) << index << end.ErrorMessage;
        }
        for (const auto& t : terminations)
            EXPECT_NE(t.thread, std::this_thread::get_id());
        EXPECT_TRUE(vcl.AllDone());
        // Clears the list before the next case builds a new component.
        vcl.ClearTasks();
    }
}

TEST(FFmpegVCLRun, ThreadCountZeroRunsEverythingInTheCallingThread)
{
    // With zero threads, both delivery settings must give the same result.
    for (bool mainThreadEvents : {true, false}) {
        SCOPED_TRACE(mainThreadEvents);
        ScratchDir dir;
        TestVCL vcl;
        vcl.SetTriggerEventInMainThread(mainThreadEvents);
        vcl.AddCopyTask(dir, "small.mp4");
        vcl.AddCopyTask(dir, "tags.mp3");
        Recorder recorder(vcl);
        vcl.StartTask(0);

        // Returned after the final notification, everything delivered here.
        EXPECT_TRUE(vcl.AllDone());
        const auto terminations = recorder.Terminations();
        // Runs the tasks strictly in sequence: task 0 ends, then task 1, then the final
        // notification.
        EXPECT_EQ(ArrivalOrder(terminations), (std::vector<int>{0, 1, -1}));
        for (const auto& t : terminations)
            EXPECT_EQ(t.thread, std::this_thread::get_id());
        const auto reports = recorder.ProgressReports();
        // Expects at least two progress reports in all, each delivered on the calling thread.
        EXPECT_GE(reports.size(), 2u);
        for (const auto& p : reports)
            EXPECT_EQ(p.thread, std::this_thread::get_id());
        for (const auto& claim : vcl.Claims())
            EXPECT_EQ(claim.thread, std::this_thread::get_id());
    }
}

TEST(FFmpegVCLRun, TaskWithoutOutputFailsAndTheNextOneStarts)
{
    for (int threads : {0, 1, 2}) {
        SCOPED_TRACE(threads);
        ScratchDir dir;
        TestVCL vcl;
        vcl.SetTriggerEventInMainThread(false);
        vcl.AddCopyTask(dir, "tags.mp3");
        // Tasks 1 and 2 get no SetOutputFile call, so they have no output. They sit between two
        // normal copies to show that a failure does not halt the list.
        ASSERT_EQ(vcl.AddTask(Fixture("tags.mp3")), 1);
        ASSERT_EQ(vcl.AddTask(Fixture("tags.mp3")), 2);
        vcl.AddCopyTask(dir, "tags.mp3");
        Recorder recorder(vcl);
        vcl.StartTask(threads);
        ASSERT_TRUE(recorder.WaitFinal());

        ExpectFinalLast(recorder.Terminations(), 4);
        auto ends = recorder.TaskEnds();
        // The expected message is checked word for word; a reworded message makes this fail.
        for (int failed : {1, 2}) {
            EXPECT_TRUE(ends[failed].ErrorFlag);
            EXPECT_FALSE(ends[failed].Completed);
            EXPECT_EQ(ends[failed].ErrorMessage, "At least one output file must be specified");
        }
        for (int ok : {0, 3}) {
            EXPECT_TRUE(ends[ok].Completed) << ok;
            EXPECT_FALSE(ends[ok].ErrorFlag) << ends[ok].ErrorMessage;
        }
    }
}

TEST(FFmpegVCLRun, StopWithWaitingEndsRunningTasksAndCancelsWaitingOnes)
{
    ScratchDir dir;
    TestVCL vcl;
    vcl.SetTriggerEventInMainThread(false);
    for (int i = 0; i < 4; ++i)
        vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(5));
    Recorder recorder(vcl);
    vcl.StartTask(2);
    // Waits until both running tasks have reported progress, so Stop hits them mid-conversion
    // rather than before they open.
    ASSERT_TRUE(recorder.WaitProgressFrom({0, 1}));
    const auto stopAt = std::chrono::steady_clock::now();
    vcl.Stop(true);
    // Stop(true) must return in under 3 s, well before the copies, built with SlowCopyOptions(5),
    // would finish.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 3s);
    ASSERT_TRUE(recorder.WaitFinal());

    ExpectFinalLast(recorder.Terminations(), 4);
    for (const auto& [index, end] : recorder.TaskEnds()) {
        EXPECT_FALSE(end.Completed) << index;
        EXPECT_FALSE(end.ErrorFlag) << index << end.ErrorMessage;
    }
    // Only the two tasks running at the stop were ever claimed; tasks 2 and 3 are cancelled before
    // they start.
    EXPECT_EQ(vcl.Claims().size(), 2u);
    for (const auto& p : recorder.ProgressReports())
        EXPECT_LT(p.info.TaskIndex, 2);
    // The stopped tasks still wrote complete files.
    for (int i : {0, 1})
        EXPECT_TRUE(Probe(dir / ("out" + std::to_string(i) + ".mkv")).readable) << i;
}

TEST(FFmpegVCLRun, RaisingProgressHandlerEndsOnlyItsTask)
{
    for (bool mainThreadEvents : {true, false}) {
        SCOPED_TRACE(mainThreadEvents);
        ScratchDir dir;
        TestVCL vcl;
        vcl.SetTriggerEventInMainThread(mainThreadEvents);
        for (int i = 0; i < 3; ++i)
            vcl.AddCopyTask(dir, "small.mp4");
        Recorder recorder(vcl);
        // Throws only for task 1. The exception text must come back as that task's ErrorMessage,
        // while tasks 0 and 2 still complete.
        recorder.onProgress = [](const TProgressInfo& info) {
            if (info.TaskIndex == 1)
                throw std::runtime_error("progress handler refused");
        };
        vcl.StartTask(2);
        ASSERT_TRUE(recorder.WaitFinal());

        ExpectFinalLast(recorder.Terminations(), 3);
        auto ends = recorder.TaskEnds();
        EXPECT_TRUE(ends[1].ErrorFlag);
        EXPECT_EQ(ends[1].ErrorMessage, "progress handler refused");
        for (int ok : {0, 2}) {
            EXPECT_TRUE(ends[ok].Completed) << ok;
            EXPECT_FALSE(ends[ok].ErrorFlag) << ends[ok].ErrorMessage;
        }
    }
}

TEST(FFmpegVCLRun, ProgressFieldsForAudioOnlyVideoAndDurationlessSources)
{
    ScratchDir dir;
    // A live-streaming Matroska file carries no duration.
    const std::string durationless = dir / "live.mkv";
    // Remuxes the fixture with the ffmpeg CLI into a live Matroska file, which becomes the
    // durationless case.
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) + " -c copy -live 1 " +
               ShellQuote(durationless));
    const struct {
        std::string source;
        bool video;
        bool duration;
    } cases[] = {
        {Fixture("tags.mp3"), false, true},
        {Fixture("audio_only.m4a"), false, true},
        {Fixture("small.mp4"), true, true},
        {durationless, true, false},
    };
    TestVCL vcl;
    vcl.SetProgressInterval(100);
    for (const auto& c : cases) {
        // Each case gets its own task. The index returned for each task matches its row in cases,
        // and the checks below rely on that.
        const int index = vcl.AddTask(c.source);
        ASSERT_GE(index, 0) << c.source << vcl.LastErrorText();
        TOutputOptions options = CopyOptions();
        ASSERT_TRUE(vcl.SetOutputFile(index, dir / ("out" + std::to_string(index) + ".mkv"), &options));
    }
    Recorder recorder(vcl);
    // Zero threads returns only when the run is over, so every report is already recorded.
    vcl.StartTask(0);

    const auto reports = recorder.ProgressReports();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].source);
        int count = 0;
        for (const auto& p : reports) {
            if (p.info.TaskIndex != i)
                continue;
            ++count;
            if (cases[i].video) {
                EXPECT_GT(p.info.FrameNumber, 0);
                EXPECT_GE(p.info.FPS, 0);
            } else {
                // For audio-only sources, FrameNumber and FPS are reported as -1.
                EXPECT_EQ(p.info.FrameNumber, -1);
                EXPECT_EQ(p.info.FPS, -1);
            }
            EXPECT_EQ(p.info.Quality, -1.0f);  // stream copy or no video
            if (cases[i].duration)
                EXPECT_NEAR(p.info.TotalDuration / 1e6, Probe(cases[i].source).duration, 0.1);
            else
                EXPECT_EQ(p.info.TotalDuration, -1);
            EXPECT_GT(p.info.TotalSize, 0);
        }
        ASSERT_GE(count, 1);
        // The last report of each task has FileIndex -1. It must show about 5 s read, so all four
        // sources are expected to last about that long.
        const auto last = std::find_if(reports.rbegin(), reports.rend(), [&](const auto& p) { return p.info.TaskIndex == i; });
        EXPECT_EQ(last->info.FileIndex, -1);
        EXPECT_NEAR(last->info.CurrentDuration / 1e6, 5.0, 0.2);
    }
}

TEST(FFmpegVCLRun, EmptyListEndsTheRunAtOnce)
{
    // Checks both the zero-thread path and the threaded path.
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        TestVCL vcl;
        Recorder recorder(vcl);
        vcl.StartTask(threads);
        ASSERT_TRUE(recorder.WaitFinal());
        // With no tasks, the only notification is the final one.
        EXPECT_EQ(ArrivalOrder(recorder.Terminations()), (std::vector<int>{-1}));
        EXPECT_TRUE(vcl.AllDone());
        // Clearing right after the empty run must not throw, and the component must no longer
        // count as working.
        EXPECT_NO_THROW(vcl.ClearTasks());
        EXPECT_FALSE(vcl.Working());
    }
}

TEST(FFmpegVCLRun, RaisingTerminateHandlerLosesNoNotification)
{
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        // Declared before the component, whose destructor waits for its notification threads.
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> delivered;
        ScratchDir dir;
        TestVCL vcl;
        vcl.SetTriggerEventInMainThread(false);
        for (int i = 0; i < 3; ++i)
            vcl.AddCopyTask(dir, "tags.mp3");
        // Records each delivery under the mutex before throwing, so every notification is counted
        // even though the handler raises each time.
        vcl.OnTerminate = [&](TFFBaseComponent*, const TTerminateInfo& info) {
            {
                std::lock_guard lock(mutex);
                delivered.push_back(info.TaskIndex);
                changed.notify_all();
            }
            throw std::runtime_error("terminate handler refused");
        };
        vcl.StartTask(threads);
        std::unique_lock lock(mutex);
        // Expects four deliveries within 10 s: three tasks and the final -1, which must be last.
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return delivered.size() == 4; }));
        EXPECT_EQ(delivered.back(), -1);
        lock.unlock();
        // Unlocks first, because the handler takes the same mutex. Then it stops with waiting and
        // polls AllDone for up to 5 s before clearing.
        vcl.Stop(true);
        // The run is over either way, so the list can be cleared.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!vcl.AllDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_NO_THROW(vcl.ClearTasks());
    }
}

TEST(FFmpegVCLRun, WorkersRunAtTheThreadPriority)
{
    ScratchDir dir;
    TestVCL vcl;
    vcl.SetTriggerEventInMainThread(false);
    // With idle priority, the policy is sampled inside the progress handler. This handler runs on
    // the worker because main-thread events are off.
    vcl.SetThreadPriority(tpIdle);
    vcl.AddCopyTask(dir, "tags.mp3");
    Recorder recorder(vcl);
    // An atomic, because the worker writes it and the test thread reads it after WaitFinal.
    std::atomic<int> policy{-1};
    recorder.onProgress = [&](const TProgressInfo&) { policy = sched_getscheduler(0); };
    vcl.StartTask(1);
    ASSERT_TRUE(recorder.WaitFinal());
    // The worker ran under SCHED_IDLE, while the test thread's own policy stayed unchanged.
    EXPECT_EQ(policy, SCHED_IDLE);
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
}

TEST(FFmpegVCLRun, PauseHoldsEveryWorkerUntilResume)
{
    ScratchDir dir;
    TestVCL vcl;
    vcl.SetTriggerEventInMainThread(false);
    vcl.SetProgressInterval(100);
    for (int i = 0; i < 2; ++i)
        vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(0.6));
    Recorder recorder(vcl);
    vcl.StartTask(2);
    ASSERT_TRUE(recorder.WaitProgressFrom({0, 1}));
    vcl.Pause();
    std::this_thread::sleep_for(150ms);  // a report under way when pausing may still arrive
    const size_t paused = recorder.ProgressReports().size();
    // Over 400 ms of pause, no new progress or termination may arrive. Then Resume must let both
    // tasks complete.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(recorder.ProgressReports().size(), paused);
    EXPECT_TRUE(recorder.Terminations().empty());
    vcl.Resume();
    ASSERT_TRUE(recorder.WaitFinal());
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(end.Completed) << index;
}

TEST(FFmpegVCLRun, CustomHookRunsInTheCallerWithTheCanvasLockedAndCopiesItsOutputsBack)
{
    TestVCL vcl;
    ASSERT_EQ(vcl.AddTask(Fixture("small.mp4")), 0);
    ASSERT_EQ(vcl.AddTask(Fixture("small.mp4")), 1);
    // The hook gets task 1, so TaskIndex in the info shows that the index is taken from the task,
    // not from its position in the call.
    TFFmpeg* task = vcl.Tasks().Get(1);
    TBitmap bitmap;
    bitmap.SetSize(4, 2);

    bool update = true, stopHook = false;
    vcl.DoCustomHook(task, &bitmap, 7, 280000, update, stopHook);  // no handler: nothing changes
    EXPECT_TRUE(update);
    EXPECT_FALSE(stopHook);

    THookInfo seen;
    bool canvasLocked = false;
    vcl.OnCustomHook = [&](TFFBaseComponent*, PHookInfo info) {
        seen = *info;
        // The canvas is tested from a separate thread; try_lock fails there only if the hook's
        // caller holds the canvas lock.
        std::thread probe([&] {
            canvasLocked = !bitmap.Canvas().try_lock();
            if (!canvasLocked)
                bitmap.Canvas().unlock();
        });
        probe.join();
        info->Update = false;
        info->StopHook = true;
    };
    vcl.DoCustomHook(task, &bitmap, 550, 22000000, update, stopHook);
    EXPECT_EQ(seen.TaskIndex, 1);
    EXPECT_EQ(seen.Bitmap, &bitmap);
    EXPECT_EQ(seen.FrameNumber, 550);
    EXPECT_EQ(seen.PTS, 22000000);
    // The handler sees the update and stopHook values passed in, true and false.
    EXPECT_TRUE(seen.Update);
    EXPECT_FALSE(seen.StopHook);
    EXPECT_TRUE(canvasLocked);
    // The handler's changes to Update and StopHook are copied back into the caller's variables.
    EXPECT_FALSE(update);
    EXPECT_TRUE(stopHook);

    // A raising handler copies nothing back.
    vcl.OnCustomHook = [](TFFBaseComponent*, PHookInfo info) {
        info->StopHook = false;
        throw std::runtime_error("hook failed");
    };
    // The exception reaches the caller. stopHook keeps true from the previous call rather than the
    // false the raising handler wrote.
    EXPECT_THROW(vcl.DoCustomHook(task, &bitmap, 551, 22040000, update, stopHook), std::runtime_error);
    EXPECT_TRUE(stopHook);
    // The canvas is unlocked again after the exception, so the lock is released on the throwing
    // path too.
    EXPECT_TRUE(bitmap.Canvas().try_lock());
    bitmap.Canvas().unlock();
}
