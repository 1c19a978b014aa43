// The job's lifecycle: construction, reset, start, run, stop, terminate, pause and clean-up.
#include "engine/FFmpeg.h"

#include "base/MainThread.h"
#include "media/FFmpegLoader.h"

extern "C" {
#include <libavutil/time.h>
}

#include <cstdarg>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vantrel {

TCustomFFmpeg::TCustomFFmpeg(int maxFiles) : m_maxFiles(maxFiles)
{
    if (maxFiles <= 0 || maxFiles > kMaxFilesLimit)
        throw std::invalid_argument("Assertion failed: 0 < MaxFiles <= 512");
    ResetOptions();
}

TCustomFFmpeg::~TCustomFFmpeg()
{
    Stop(true);
    std::unique_ptr<TConvertThread> terminateThread;
    std::unique_ptr<TConvertThread> worker;
    {
        std::lock_guard lock(m_threadMutex);
        terminateThread = std::move(m_terminateThread);
        worker = std::move(m_thread);
    }
    // Neither lock nor plain wait here: the threads may be in a handler that waits for the main
    // thread, and the terminate thread needs m_threadMutex in Finish.
    JoinThread(terminateThread, *m_terminateEvent);
    JoinThread(worker, *m_idleEvent);
    Cleanup();
}

void TCustomFFmpeg::JoinThread(std::unique_ptr<TConvertThread>& thread, TEvent& leftBody)
{
    if (!thread)
        return;
    if (thread->Started() && !thread->IsCurrentThread())
        WaitServingMainThread(leftBody);
    thread.reset();  // joins at once; a thread freeing its own job detaches
}

void TCustomFFmpeg::ResetOptions()
{
    m_opt = TOptionState{};
    m_pendingTsScale.fill(0);
    m_streamMaps.clear();
    m_metaDataMaps.clear();
    m_usingFilters = false;
    m_errorFlag = false;
}

void TCustomFFmpeg::Reset()
{
    if (!FFmpegLibrariesLoaded())
        return;
    {
        // A finished worker may still be returning from its body.
        std::unique_ptr<TConvertThread> worker;
        {
            std::lock_guard lock(m_threadMutex);
            worker = std::move(m_thread);
            m_activeThread = nullptr;
        }
        JoinThread(worker, *m_idleEvent);
    }
    Cleanup();
    ResetOptions();
    m_joinMode = false;
    m_running = false;
    m_stopRequested = false;
    m_completed = false;
    m_finished = false;
    m_totalDuration = -1;
    {
        std::lock_guard lock(m_pauseMutex);
        m_paused = false;
    }
    m_generic.Create(m_opt.swsFlags);
}

void TCustomFFmpeg::RecordError(const std::string& message)
{
    Log(llQuiet, message);
    m_errorMessage = message;
    m_errorFlag = true;
}

template <typename Step>
void TCustomFFmpeg::RunStep(Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        RecordError(e.what());
    } catch (...) {
        RecordError("Unknown error");
    }
}

TConvertThread* TCustomFFmpeg::Start(bool inThread, TThreadPriority priority)
{
    if (m_running || m_finished)
        return nullptr;
    try {
        if (m_outputs.empty()) {
            Cleanup();
            throw FFmpegException("At least one output file must be specified");
        }
        if (m_inputs.empty()) {
            Cleanup();
            throw FFmpegException("At least one input file must be specified");
        }
    } catch (const FFmpegException& e) {
        RecordError(e.what());
        RunStep([this] { Finish(); });
        return nullptr;
    }
    m_running = true;
    m_stopRequested = false;
    m_completed = false;
    m_finished = false;
    if (!inThread) {
        Run();
        return nullptr;
    }
    std::lock_guard lock(m_threadMutex);
    // The worker touches nothing of the job after Run: its terminate handler may free the job.
    std::shared_ptr<TEvent> idle = m_idleEvent;
    idle->Reset();
    m_thread = std::make_unique<TConvertThread>(
        [this, idle] {
            Run();
            idle->Set();
        },
        priority);
    m_activeThread = m_thread.get();
    return m_activeThread;
}

void TCustomFFmpeg::Run()
{
    m_completed = false;
    RunStep([this] {
        try {
            Transcode();
        } catch (const std::exception&) {
            // A write the engine refused explains the failure better than the muxer's error.
            for (const auto& output : m_outputs)
                if (!output->Refusal().empty())
                    throw FFmpegException(output->Refusal());
            throw;
        }
    });
    RunStep([this] { CommitOutputs(); });
    RunStep([this] { Cleanup(); });
    RunStep([this] { Finish(); });
}

void TCustomFFmpeg::Finish()
{
    // Finished before not running: a Terminate in between must see a job that is still
    // running (and only ask it to stop), never one that never started.
    m_finished = true;
    m_running = false;
    {
        std::lock_guard lock(m_threadMutex);
        m_activeThread = nullptr;
    }
    // The handler may free the job: it is called through a copy, and nothing follows it.
    if (const TTerminateEvent handler = OnTerminate)
        handler(this);
}

void TCustomFFmpeg::Stop(bool wait)
{
    m_stopRequested = true;
    {
        std::lock_guard lock(m_pauseMutex);
        m_paused = false;
    }
    m_pauseChanged.notify_all();
    TConvertThread* worker;
    {
        std::lock_guard lock(m_threadMutex);
        worker = m_activeThread;
        if (worker)
            worker->Resume();
    }
    if (!worker || !wait)
        return;
    {
        // A handler running in the worker may ask its own job to stop; it cannot wait for itself.
        std::lock_guard lock(m_threadMutex);
        if (m_thread && m_thread->IsCurrentThread())
            return;
    }
    WaitServingMainThread(*m_idleEvent);
}

void TCustomFFmpeg::Terminate(bool wait)
{
    if (m_running) {
        Stop(wait);
        return;
    }
    if (m_finished)
        return;
    {
        std::lock_guard lock(m_threadMutex);
        if (!m_terminateThread) {
            // Delivers OnTerminate for a job that was cancelled before it ran; like the worker it
            // touches nothing of the job after Finish.
            std::shared_ptr<TEvent> done = m_terminateEvent;
            done->Reset();
            m_terminateThread = std::make_unique<TConvertThread>(
                [this, done] {
                    RunStep([this] { Finish(); });
                    done->Set();
                },
                tpNormal);
            m_terminateThread->Resume();
        }
    }
    if (wait)
        WaitServingMainThread(*m_terminateEvent);
}

void TCustomFFmpeg::Pause()
{
    std::lock_guard threadLock(m_threadMutex);
    if (!m_activeThread)
        return;
    std::lock_guard lock(m_pauseMutex);
    m_paused = true;
}

void TCustomFFmpeg::Resume()
{
    {
        std::lock_guard lock(m_pauseMutex);
        m_paused = false;
    }
    m_pauseChanged.notify_all();
}

void TCustomFFmpeg::WaitWhilePaused()
{
    std::unique_lock lock(m_pauseMutex);
    m_pauseChanged.wait(lock, [this] { return !m_paused || m_stopRequested; });
}

void TCustomFFmpeg::CommitOutputs()
{
    std::string problem;
    const size_t outputCount = m_joinMode ? std::min<size_t>(1, m_outputs.size()) : m_outputs.size();
    for (size_t o = 0; o < outputCount; ++o)
        if (std::string failure = m_outputs[o]->Commit(); !failure.empty() && problem.empty())
            problem = std::move(failure);
    m_vstatsFile = nullptr;
    for (auto& [file, pending] : m_runLogs) {
        file.reset();
        if (m_trailersWritten && problem.empty())
            if (const int error = pending->Commit(); error != 0)
                problem = pending->FinalPath() + ": " + std::generic_category().message(error);
    }
    m_runLogs.clear();
    if (!problem.empty())
        throw FFmpegException(problem);
}

void TCustomFFmpeg::Cleanup()
{
    if (!FFmpegLibrariesLoaded())
        return;
    m_generic.Free();
    m_frameHooks.Release();
    // Output files close (and vanish when empty) as their last table entry goes.
    m_outputs.clear();
    m_inputs.clear();
    m_inputTsOffset.clear();
    m_inputTsScale.clear();
    m_vstatsFile = nullptr;
    m_runLogs.clear();  // what a run that never finished wrote goes
    m_hookConversion.Reset();
    m_previewConversion.Reset();
    ClosePreviewWindow();
    m_subtitleBuffer.clear();
    m_subtitleBuffer.shrink_to_fit();
}

void TCustomFFmpeg::Log(TLogLevel level, const std::string& message) const
{
    FFLogger().LogMessage(this, level, message);
}

void TCustomFFmpeg::LogF(TLogLevel level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    FFLogger().LogFormatV(this, level, format, args);
    va_end(args);
}

int64_t TCustomFFmpeg::Now() { return av_gettime(); }

}  // namespace vantrel
