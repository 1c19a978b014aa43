// TCustomFFmpegVCL and TFFmpegVCL: the conversion component that the application drives.
//
// It owns a list of tasks (one engine job per input file, with one or more outputs), turns the
// option records into job options, and runs the tasks one after another in the caller's thread
// or several at a time on worker threads. The jobs' notifications come back as four events:
// OnProgress and OnPreviewBitmap (in the main thread when TriggerEventInMainThread is set),
// OnCustomHook (always in the worker), and OnTerminate, once per task and once more with task
// index -1 when the run has ended (on a short-lived thread of its own in thread mode).
//
// Configuration (AddTask, SetOutputFile, RemoveTask, ClearTasks, StartTask) happens in the main
// thread and is refused while a run is working; after a run ClearTasks must come first.
#pragma once

#include "base/ThreadPriority.h"
#include "media/AVProbe.h"
#include "conversion/DoTerminateThreads.h"
#include "conversion/EventSlot.h"
#include "media/FFBaseComponent.h"
#include "conversion/FFmpegList.h"
#include "conversion/FFmpegVCLTypes.h"
#include "conversion/ComponentOptions.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct AVFormatContext;

namespace vantrel {

class TCustomFFmpegVCL : public TFFBaseComponent {
public:
    static constexpr int MaxFilesPerTask = 20;
    static constexpr int Verbosity = 1;

    explicit TCustomFFmpegVCL(TFFBaseComponent* owner = nullptr);
    ~TCustomFFmpegVCL() override;

    std::string About;  // free text, no behaviour
    static const char* Version() { return "3.3"; }

    // Sets the loader's library folder and loads the component's library set; false with
    // LastErrorText set on failure.
    bool LoadMediaLibraries(const std::string& folder);
    bool MediaLibrariesLoaded() const;

    // A new task for the file; returns its index, or -1 with LastErrorText set. An empty
    // options->FileName receives the file name.
    int AddTask(const std::string& fileName, TInputOptions* options = nullptr);
    // Opens one more input in the task, for an output that joins its inputs one after the other;
    // false with LastErrorText set.
    bool AddTaskInput(int taskIndex, const std::string& fileName, TInputOptions* options = nullptr);
    // Adds an output to the task; false with LastErrorText set. An empty options->FileName
    // receives the file name.
    bool SetOutputFile(int taskIndex, const std::string& fileName, TOutputOptions* options = nullptr);
    void RemoveTask(int taskIndex);
    // Frees all tasks and resets the run state; refused while tasks run or wait.
    void ClearTasks();
    int TaskCount() const { return m_tasks.Count(); }
    AVFormatContext* InputFormatContext(int taskIndex, int inputIndex) const;

    // Starts a run: threadCount > 0 runs that many tasks at a time on worker threads and
    // returns at once; otherwise every task runs in this call, which returns after the final
    // notification.
    void StartTask(int threadCount);
    void Pause();
    void Resume();
    // No further task starts; running tasks are told to stop and, with `wait`, waited for
    // (in the main thread while serving SyncCall requests).
    void Stop(bool wait);

    // The component's own probe, for looking at a file before adding it.
    TAVProbe& Probe() { return m_probe; }
    const std::string& LastErrorText() const { return m_lastErrorText; }

protected:
    // --- Configuration properties, published by TFFmpegVCL.
    bool Preview() const { return m_preview; }
    void SetPreview(bool value);
    bool PreviewBitmap() const { return m_previewBitmap; }
    void SetPreviewBitmap(bool value);
    int ProgressInterval() const { return m_progressInterval; }
    // Values of 100 or less are stored as 100; tasks started afterwards use the new value.
    void SetProgressInterval(int milliseconds);
    TThreadPriority ThreadPriority() const { return m_threadPriority; }
    void SetThreadPriority(TThreadPriority value) { m_threadPriority = value; }
    bool TriggerEventInMainThread() const { return m_triggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool value) { m_triggerEventInMainThread = value; }

    TEventSlot<TVCLCustomHookEvent> OnCustomHook;
    TEventSlot<TVCLPreviewBitmapEvent> OnPreviewBitmap;
    TEventSlot<TVCLProgressEvent> OnProgress;
    TEventSlot<TVCLTerminateEvent> OnTerminate;

    // --- The jobs' callbacks, called with the task as sender in the thread that runs it.
    virtual void DoCustomHook(TCustomFFmpeg* task, TBitmap* bitmap, int frameNumber, int64_t pts, bool& update,
                              bool& stopHook);
    virtual void DoPreviewBitmap(TCustomFFmpeg* task, TBitmap* bitmap, int frameNumber, int64_t pts);
    virtual void DoProgress(TCustomFFmpeg* task, int fileIndex, int64_t totalDuration, int64_t currentDuration,
                            int64_t totalSize, float bitRate, float quality, int fps, int frameNumber);
    virtual void DoTerminate(TCustomFFmpeg* task);

    // Claims the next waiting task and starts it; returns its index, or -1 when none waits.
    virtual int StartNextTask();
    // The final notification of a run; called under the terminate lock.
    void DoAllTerminated();
    // Stops a run that is still going (waiting for it, serving the main thread), frees the tasks
    // and waits for the terminate notifications still being delivered. The destructors call it;
    // a class that overrides the Do... operations calls it first in its own destructor, because
    // the workers call those operations until the run has stopped.
    void StopAndFreeTasks();
    // Throws std::logic_error "Cannot <operation> while working." during a run.
    void CheckNotWorking(const char* operation) const;

    bool Working() const { return m_working; }
    bool AllDone() const { return m_allDone; }
    const TFFmpegList& Tasks() const { return m_tasks; }

private:
    // Applies the input options and opens the file as the task's next input; false with
    // LastErrorText set.
    bool OpenTaskInput(TFFmpeg& task, const std::string& fileName, TInputOptions* options);
    void BindTaskEvents(TFFmpeg& task);
    void BindCustomHook(TFFmpeg& task);

    // --- Configuration: main thread. The probe goes last, after the tasks.
    TAVProbe m_probe{this};
    std::string m_lastErrorText;
    std::atomic<bool> m_preview{false};
    std::atomic<bool> m_previewBitmap{false};
    std::atomic<int> m_progressInterval{500};
    std::atomic<TThreadPriority> m_threadPriority{tpNormal};
    std::atomic<bool> m_triggerEventInMainThread{true};

    // --- Run state, guarded by m_terminateLock (re-entrant: a task that cannot start reports its
    // end inside StartNextTask, in a thread that may already hold it). The same lock guards
    // changes to the structure of m_tasks, which happen only while no task runs.
    std::recursive_mutex m_terminateLock;
    TFFmpegList m_tasks;
    TTerminateInfo m_terminateInfo;
    int m_finishedCount = 0;
    int m_nextTaskIndex = -1;
    int m_remainingToStart = 0;
    int m_jobsAtOnce = 1;  // the most tasks the run keeps going at once
    // Written under m_terminateLock, read anywhere.
    std::atomic<bool> m_allDone{false};
    std::atomic<bool> m_threadMode{false};
    std::atomic<bool> m_working{false};

    // --- One record per notification kind, each guarded by its own lock, which is held until
    // the handler has returned.
    std::mutex m_hookLock;
    THookInfo m_hookInfo;
    std::mutex m_previewBitmapLock;
    TPreviewInfo m_previewInfo;
    std::mutex m_progressLock;
    TProgressInfo m_progressInfo;

    TDoTerminateThreads m_terminateThreads;
};

class TFFmpegVCL : public TCustomFFmpegVCL {
public:
    using TCustomFFmpegVCL::TCustomFFmpegVCL;
    ~TFFmpegVCL() override { StopAndFreeTasks(); }

    using TCustomFFmpegVCL::Preview;
    using TCustomFFmpegVCL::SetPreview;
    using TCustomFFmpegVCL::PreviewBitmap;
    using TCustomFFmpegVCL::SetPreviewBitmap;
    using TCustomFFmpegVCL::ProgressInterval;
    using TCustomFFmpegVCL::SetProgressInterval;
    using TCustomFFmpegVCL::ThreadPriority;
    using TCustomFFmpegVCL::SetThreadPriority;
    using TCustomFFmpegVCL::TriggerEventInMainThread;
    using TCustomFFmpegVCL::SetTriggerEventInMainThread;

    using TCustomFFmpegVCL::OnCustomHook;
    using TCustomFFmpegVCL::OnPreviewBitmap;
    using TCustomFFmpegVCL::OnProgress;
    using TCustomFFmpegVCL::OnTerminate;
};

}  // namespace vantrel
