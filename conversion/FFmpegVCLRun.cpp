// The component's runs: starting tasks, stopping them, and delivering their notifications.
//
// The terminate lock orders everything about a run: claiming and starting the next task,
// counting finished tasks and delivering their notifications, and Stop's cancelling of the
// tasks that wait. It is never held while the component waits for a worker, and the main thread
// serves SyncCall requests while it waits for it.
#include "conversion/FFmpegVCL.h"

#include "base/Bitmap.h"
#include "base/MainThread.h"
#include "conversion/CodecThreadShare.h"

#include <algorithm>
#include <exception>

namespace vantrel {

void TCustomFFmpegVCL::StartTask(int threadCount)
{
    CheckNotWorking("StartTask");
    {
        auto lock = LockServingMainThread(m_terminateLock);
        m_finishedCount = 0;
        m_nextTaskIndex = 0;
        m_remainingToStart = m_tasks.Count();
        m_allDone = false;
        m_threadMode = threadCount > 0;
        m_jobsAtOnce = m_threadMode ? threadCount : 1;
        m_working = true;
        // No task would ever end such a run: it ends here.
        if (m_tasks.Count() == 0) {
            DoAllTerminated();
            return;
        }
    }
    if (m_threadMode) {
        for (int started = 0; started < threadCount && StartNextTask() >= 0; ++started) {
        }
    } else {
        while (StartNextTask() >= 0) {
        }
    }
}

int TCustomFFmpegVCL::StartNextTask()
{
    auto lock = LockServingMainThread(m_terminateLock);
    if (m_remainingToStart <= 0)
        return -1;
    // The claim comes before the start, so a task that ends at once can neither be started
    // twice nor skip the next one.
    --m_remainingToStart;
    const int index = m_nextTaskIndex++;
    TFFmpeg* task = m_tasks.Get(index);
    task->SetReportInterval(static_cast<int64_t>(m_progressInterval) * 1000);
    // The jobs running now (claimed, not yet ended) and this one, plus those that will start at
    // once beside it: the first tasks of a run are started one after another.
    const int jobsAtOnce = std::min(m_jobsAtOnce, index - m_finishedCount + 1 + m_remainingToStart);
    task->SetCodecThreadCount(CodecThreadShare(jobsAtOnce, AvailableCores()));
    if (m_threadMode) {
        // Started under the lock too, so that Stop finds every task either waiting or running.
        if (TConvertThread* worker = task->Start(true, m_threadPriority))
            worker->Resume();
    } else {
        lock.unlock();
        task->Start(false);  // runs the whole task in this thread
    }
    return index;
}

void TCustomFFmpegVCL::Stop(bool wait)
{
    {
        auto lock = LockServingMainThread(m_terminateLock);
        m_remainingToStart = 0;
        // Without waiting, under the lock: running tasks get their stop request and waiting
        // ones their short-lived terminate thread, and no claim can slip in between.
        m_tasks.Terminate(false);
    }
    if (wait)
        m_tasks.Terminate(true);
}

void TCustomFFmpegVCL::Pause() { m_tasks.Pause(); }

void TCustomFFmpegVCL::Resume() { m_tasks.Resume(); }

void TCustomFFmpegVCL::DoTerminate(TCustomFFmpeg* sender)
{
    auto lock = LockServingMainThread(m_terminateLock);
    TFFmpeg* task = static_cast<TFFmpeg*>(sender);
    // A job that finishes while it is being terminated can report twice; count it once.
    if (task->TerminateDelivered())
        return;
    task->SetTerminateDelivered();

    std::exception_ptr handlerError;
    if (TVCLTerminateEvent handler = OnTerminate.Get()) {
        m_terminateInfo = {m_tasks.IndexOf(task), task->Completed(), task->ErrorFlag(), task->ErrorMessage(),
                           task->StreamSpans()};
        if (m_threadMode) {
            m_terminateThreads.Deliver(std::move(handler), this, m_terminateInfo);
        } else {
            // The run goes on when the handler raises; the job then records the failure.
            try {
                handler(this, m_terminateInfo);
            } catch (...) {
                handlerError = std::current_exception();
            }
        }
    }
    ++m_finishedCount;
    if (m_remainingToStart < 1) {
        if (m_finishedCount >= m_tasks.Count())
            DoAllTerminated();
    } else if (m_threadMode) {
        StartNextTask();  // the next waiting task starts from the thread of the one that ended
    }
    if (handlerError)
        std::rethrow_exception(handlerError);
}

void TCustomFFmpegVCL::DoAllTerminated()
{
    const TVCLTerminateEvent handler = OnTerminate.Get();
    if (m_threadMode) {
        m_allDone = true;
        if (handler) {
            m_terminateInfo = {-1, true, false, {}, {}};
            m_terminateThreads.DeliverLast(handler, this, m_terminateInfo);
        }
        return;
    }
    // The handler runs before AllDone is set, so ClearTasks from it is refused; the run is
    // over all the same when the handler raises.
    struct SetAllDone {
        std::atomic<bool>& allDone;
        ~SetAllDone() { allDone = true; }
    } setAllDone{m_allDone};
    if (handler) {
        m_terminateInfo = {-1, true, false, {}, {}};
        handler(this, m_terminateInfo);
    }
}

void TCustomFFmpegVCL::DoProgress(TCustomFFmpeg* task, int fileIndex, int64_t totalDuration,
                                  int64_t currentDuration, int64_t totalSize, float bitRate, float quality, int fps,
                                  int frameNumber)
{
    const TVCLProgressEvent handler = OnProgress.Get();
    if (!handler)
        return;
    std::lock_guard lock(m_progressLock);
    m_progressInfo = {m_tasks.IndexOf(task), fileIndex, frameNumber, fps,          quality,
                      bitRate,              totalSize, currentDuration, totalDuration};
    // A handler's exception reaches the job (from the main thread through SyncCall) and ends
    // the task as a failure.
    if (m_triggerEventInMainThread)
        SyncCall([&] { handler(this, &m_progressInfo); });
    else
        handler(this, &m_progressInfo);
}

void TCustomFFmpegVCL::DoPreviewBitmap(TCustomFFmpeg* task, TBitmap* bitmap, int frameNumber, int64_t pts)
{
    const TVCLPreviewBitmapEvent handler = OnPreviewBitmap.Get();
    if (!handler)
        return;
    std::lock_guard lock(m_previewBitmapLock);
    m_previewInfo = {m_tasks.IndexOf(task), bitmap, frameNumber, pts};
    if (m_triggerEventInMainThread)
        SyncCall([&] { handler(this, m_previewInfo); });
    else
        handler(this, m_previewInfo);
}

void TCustomFFmpegVCL::DoCustomHook(TCustomFFmpeg* task, TBitmap* bitmap, int frameNumber, int64_t pts,
                                    bool& update, bool& stopHook)
{
    const TVCLCustomHookEvent handler = OnCustomHook.Get();
    if (!handler)
        return;
    std::lock_guard lock(m_hookLock);
    m_hookInfo = {m_tasks.IndexOf(task), bitmap, frameNumber, pts, update, stopHook};
    {
        // Always in the worker. When the handler raises, nothing is copied back.
        std::unique_lock<std::recursive_mutex> canvas;
        if (bitmap)
            canvas = std::unique_lock(bitmap->Canvas());
        handler(this, &m_hookInfo);
    }
    update = m_hookInfo.Update;
    stopHook = m_hookInfo.StopHook;
}

}  // namespace vantrel
