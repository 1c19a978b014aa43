// Test support for the conversion component: a component that reports how its runs went, and
// a recorder of its notifications.
#pragma once

#include "base/Bitmap.h"
#include "base/MainThread.h"
#include "conversion/FFmpegVCL.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

using namespace std::chrono_literals;

// Output options that copy every stream; `ext` adds ExtOptions lines.
inline TOutputOptions CopyOptions(const std::string& ext = {})
{
    TOutputOptions options;
    InitOutputOptions(options);
    options.VideoCodec = "copy";
    options.AudioCodec = "copy";
    options.SubtitleCodec = "copy";
    options.ExtOptions = ext;
    return options;
}

// Read at native rate for `seconds` of the source, so the task is still running when a test acts.
inline TOutputOptions SlowCopyOptions(double seconds)
{
    TOutputOptions options = CopyOptions("re=1");
    options.RecordingTime = static_cast<int64_t>(seconds * 1e6);
    return options;
}

// A component that records which thread claimed which task and which thread ended it.
class TestVCL : public TFFmpegVCL {
public:
    struct Claim {
        int taskIndex;
        std::thread::id thread;
        bool duringStartTask;
    };

    TestVCL() { EXPECT_TRUE(LoadMediaLibraries("LibAV")) << LastErrorText(); }
    // The workers call the overridden operations below until the run has stopped.
    ~TestVCL() override { StopAndFreeTasks(); }

    void StartTask(int threadCount)
    {
        m_inStartTask = true;
        TFFmpegVCL::StartTask(threadCount);
        m_inStartTask = false;
    }

    // Adds a task for the fixture with one output in `dir`; returns its index.
    int AddCopyTask(const ScratchDir& dir, const std::string& fixture, TOutputOptions options = CopyOptions(),
                    const std::string& extension = "mkv")
    {
        const int index = AddTask(Fixture(fixture));
        EXPECT_GE(index, 0) << LastErrorText();
        const std::string output = dir / ("out" + std::to_string(index) + "." + extension);
        EXPECT_TRUE(SetOutputFile(index, output, &options)) << LastErrorText();
        return index;
    }

    std::vector<Claim> Claims()
    {
        std::lock_guard lock(m_mutex);
        return m_claims;
    }
    std::thread::id TerminateThread(int taskIndex)
    {
        std::lock_guard lock(m_mutex);
        return taskIndex < static_cast<int>(m_terminateThreads.size()) ? m_terminateThreads[taskIndex]
                                                                        : std::thread::id();
    }
    // Workers inside DoProgress: with main-thread delivery they are in SyncCall or queued
    // behind one that is.
    int WorkersInProgress() const { return m_inProgress; }

    using TFFmpegVCL::AllDone;
    using TFFmpegVCL::DoCustomHook;
    using TFFmpegVCL::DoPreviewBitmap;
    using TFFmpegVCL::Tasks;
    using TFFmpegVCL::Working;

protected:
    int StartNextTask() override
    {
        const int index = TFFmpegVCL::StartNextTask();
        if (index >= 0) {
            std::lock_guard lock(m_mutex);
            m_claims.push_back({index, std::this_thread::get_id(), m_inStartTask});
        }
        return index;
    }
    void DoTerminate(TCustomFFmpeg* task) override
    {
        const int index = Tasks().IndexOf(task);
        {
            std::lock_guard lock(m_mutex);
            if (index >= static_cast<int>(m_terminateThreads.size()))
                m_terminateThreads.resize(index + 1);
            m_terminateThreads[index] = std::this_thread::get_id();
        }
        TFFmpegVCL::DoTerminate(task);
    }
    void DoProgress(TCustomFFmpeg* task, int fileIndex, int64_t totalDuration, int64_t currentDuration,
                    int64_t totalSize, float bitRate, float quality, int fps, int frameNumber) override
    {
        ++m_inProgress;
        struct Leave {
            std::atomic<int>& count;
            ~Leave() { --count; }
        } leave{m_inProgress};
        TFFmpegVCL::DoProgress(task, fileIndex, totalDuration, currentDuration, totalSize, bitRate, quality, fps,
                               frameNumber);
    }

private:
    std::mutex m_mutex;
    std::vector<Claim> m_claims;                    // protected by m_mutex
    std::vector<std::thread::id> m_terminateThreads;  // protected by m_mutex
    std::atomic<bool> m_inStartTask{false};
    std::atomic<int> m_inProgress{0};
};

// Everything a component delivered, with the thread it came in. The recorded state is shared
// with the handlers, because a notification thread may still be leaving a handler when the
// test ends.
class Recorder {
public:
    struct Progress {
        TProgressInfo info;
        std::thread::id thread;
        bool mainThread;
    };
    struct Terminate {
        TTerminateInfo info;
        std::thread::id thread;
    };

private:
    struct State {
        std::function<void(const TProgressInfo&)> onProgress;
        std::function<void()> onFinal;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Progress> progress;    // protected by mutex
        std::vector<Terminate> terminate;  // protected by mutex
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();

public:
    explicit Recorder(TFFmpegVCL& vcl) : m_vcl(vcl)
    {
        vcl.OnProgress = [state = m_state, &vcl](TFFBaseComponent* sender, PProgressInfo info) {
            EXPECT_EQ(sender, &vcl);
            if (state->onProgress)
                state->onProgress(*info);
            std::lock_guard lock(state->mutex);
            state->progress.push_back({*info, std::this_thread::get_id(), IsMainThread()});
        };
        vcl.OnTerminate = [state = m_state, &vcl](TFFBaseComponent* sender, const TTerminateInfo& info) {
            EXPECT_EQ(sender, &vcl);
            if (info.TaskIndex == -1 && state->onFinal)
                state->onFinal();
            std::lock_guard lock(state->mutex);
            state->terminate.push_back({info, std::this_thread::get_id()});
            state->changed.notify_all();
        };
    }
    ~Recorder()
    {
        m_vcl.OnProgress = nullptr;
        m_vcl.OnTerminate = nullptr;
    }

    // Called in the progress handler before recording; may throw. Set before the run.
    std::function<void(const TProgressInfo&)>& onProgress = m_state->onProgress;
    // Called when the final notification arrives. Set before the run.
    std::function<void()>& onFinal = m_state->onFinal;

    // Waits for the final notification; in the main thread it serves SyncCall requests meanwhile.
    bool WaitFinal(std::chrono::milliseconds timeout = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::unique_lock lock(m_state->mutex);
                if (m_state->changed.wait_for(lock, 5ms, [&] { return HasFinal(); }))
                    return true;
            }
            if (IsMainThread())
                CheckSynchronize();
        }
        return false;
    }
    // Waits until every task in `tasks` has reported progress, serving SyncCall requests.
    bool WaitProgressFrom(std::vector<int> tasks, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (IsMainThread())
                CheckSynchronize(5ms);
            else
                std::this_thread::sleep_for(5ms);
            std::lock_guard lock(m_state->mutex);
            std::erase_if(tasks, [&](int t) {
                return std::any_of(m_state->progress.begin(), m_state->progress.end(),
                                   [&](const Progress& p) { return p.info.TaskIndex == t; });
            });
            if (tasks.empty())
                return true;
        }
        return false;
    }

    std::vector<Progress> ProgressReports()
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->progress;
    }
    std::vector<Terminate> Terminations()
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->terminate;
    }
    // The task notifications by task index (the final one left out).
    std::map<int, TTerminateInfo> TaskEnds()
    {
        std::map<int, TTerminateInfo> ends;
        for (const Terminate& t : Terminations())
            if (t.info.TaskIndex >= 0)
                ends[t.info.TaskIndex] = t.info;
        return ends;
    }

private:
    bool HasFinal() const
    {
        return std::any_of(m_state->terminate.begin(), m_state->terminate.end(),
                           [](const Terminate& t) { return t.info.TaskIndex == -1; });
    }

    TFFmpegVCL& m_vcl;
};

// The notifications of a run as a list of task indexes, in arrival order.
inline std::vector<int> ArrivalOrder(const std::vector<Recorder::Terminate>& terminations)
{
    std::vector<int> order;
    for (const auto& t : terminations)
        order.push_back(t.info.TaskIndex);
    return order;
}

}  // namespace vantrel::test
