// The component's configuration: libraries, tasks, outputs and properties.
#include "conversion/FFmpegVCL.h"

#include "base/Format.h"
#include "media/FFmpegLoader.h"
#include "base/MainThread.h"
#include "conversion/TaskOptions.h"

#include <stdexcept>

namespace vantrel {

TCustomFFmpegVCL::TCustomFFmpegVCL(TFFBaseComponent* owner) : TFFBaseComponent(owner) {}

TCustomFFmpegVCL::~TCustomFFmpegVCL() { StopAndFreeTasks(); }

void TCustomFFmpegVCL::StopAndFreeTasks()
{
    // A run still going is stopped first, so that its tasks end in order and every
    // notification it owes is out before the tasks are freed.
    if (m_working && !m_allDone)
        Stop(true);
    // Tasks leave the list under the terminate lock but are freed outside it: each destructor
    // waits for its worker, and a worker reporting its end needs that lock in DoTerminate.
    std::vector<std::unique_ptr<TFFmpeg>> tasks;
    {
        auto lock = LockServingMainThread(m_terminateLock);
        tasks = m_tasks.ExtractAll();
    }
    tasks.clear();
    // Waits for the short-lived threads still delivering OnTerminate, which call back into this
    // component.
    m_terminateThreads.JoinAll();
}

bool TCustomFFmpegVCL::LoadMediaLibraries(const std::string& folder)
{
    FFLoader().SetLibraryPath(folder);
    if (FFLoader().LoadLibrarySet(FFmpegLibrarySet))
        return true;
    // On failure the loader's error text becomes the component's LastErrorText.
    m_lastErrorText = FFLoader().LastErrorText();
    return false;
}

bool TCustomFFmpegVCL::MediaLibrariesLoaded() const { return FFmpegLibrariesLoaded(); }

void TCustomFFmpegVCL::CheckNotWorking(const char* operation) const
{
    if (m_working)
        throw std::logic_error(Format("Cannot %s while working.", operation));
}

void TCustomFFmpegVCL::BindTaskEvents(TFFmpeg& task)
{
    // The job passes pts before frameNumber; the Do... operations take them the other way round.
    task.OnPreviewBitmap = [this](TCustomFFmpeg* sender, TBitmap& bitmap, int64_t pts, int frameNumber) {
        DoPreviewBitmap(sender, &bitmap, frameNumber, pts);
    };
    task.OnProgress = [this](TCustomFFmpeg* sender, int fileIndex, int64_t totalDuration, int64_t currentDuration,
                             int64_t totalSize, float bitRate, float quality, int fps, int frameNumber) {
        DoProgress(sender, fileIndex, totalDuration, currentDuration, totalSize, bitRate, quality, fps,
                   frameNumber);
    };
    task.OnTerminate = [this](TCustomFFmpeg* sender) { DoTerminate(sender); };
}

void TCustomFFmpegVCL::BindCustomHook(TFFmpeg& task)
{
    // Also reorders: the job gives stopHook before update, DoCustomHook takes update first.
    task.OnCustomHook = [this](TCustomFFmpeg* sender, TBitmap& bitmap, bool& stopHook, bool& update, int64_t pts,
                               int frameNumber) { DoCustomHook(sender, &bitmap, frameNumber, pts, update, stopHook); };
}

int TCustomFFmpegVCL::AddTask(const std::string& fileName, TInputOptions* options)
{
    CheckNotWorking("AddTask");
    // MaxFilesPerTask sizes the probes and option copies, so a 21st input or output makes their
    // at() calls throw.
    auto task = std::make_unique<TFFmpeg>(MaxFilesPerTask);
    task->Reset();
    task->SetVerbose(Verbosity);
    task->SetPreviewFlags((m_preview ? kPreviewWindowFlag : 0) | (m_previewBitmap ? kPreviewBitmapFlag : 0));
    // On failure the task is freed here and never enters the list.
    if (!OpenTaskInput(*task, fileName, options))
        return -1;
    BindTaskEvents(*task);
    auto lock = LockServingMainThread(m_terminateLock);
    return m_tasks.Add(std::move(task));
}

bool TCustomFFmpegVCL::AddTaskInput(int taskIndex, const std::string& fileName, TInputOptions* options)
{
    CheckNotWorking("AddTaskInput");
    // An invalid taskIndex throws std::out_of_range from Get; it is not turned into false.
    return OpenTaskInput(*m_tasks.Get(taskIndex), fileName, options);
}

bool TCustomFFmpegVCL::OpenTaskInput(TFFmpeg& task, const std::string& fileName, TInputOptions* options)
{
    try {
        if (options) {
            if (options->FileName.empty())
                options->FileName = fileName;
            // The copy goes into the slot the new input will take; an index beyond capacity
            // throws, and the catch below returns false.
            task.InputOptions(task.InputCount()) = *options;
            TJobOptionSink sink(task);
            ApplyInputOptions(sink, *options);
        }
        if (!task.OpenInput(fileName)) {
            m_lastErrorText = task.LastError();
            return false;
        }
        task.AttachInputProbe(task.InputCount() - 1);
        return true;
    } catch (const std::exception& e) {
        m_lastErrorText = e.what();
        return false;
    }
}

bool TCustomFFmpegVCL::SetOutputFile(int taskIndex, const std::string& fileName, TOutputOptions* options)
{
    CheckNotWorking("SetOutputFile");
    TFFmpeg* task = m_tasks.Get(taskIndex);
    // With 20 outputs already open, the 21st is refused before any option slot is touched.
    if (task->OutputCount() >= MaxFilesPerTask) {
        m_lastErrorText = Format("max output files %d reached", MaxFilesPerTask);
        return false;
    }
    const int outputIndex = task->OutputCount();
    try {
        TJobOptionSink sink(*task);
        // Defaults come from the caller's record, or a default one, before its FileName is filled
        // in.
        TDefaultsList defaults{options ? *options : TOutputOptions{}};
        if (options) {
            if (options->FileName.empty())
                options->FileName = fileName;
            task->OutputOptions(outputIndex) = *options;
            ApplyOutputOptions(sink, *options, defaults);
            if (options->EnableCustomHook)
                BindCustomHook(*task);  // stays bound for every output of the task
        } else {
            InitOutputOptions(task->OutputOptions(outputIndex));
        }
        if (task->OpenOutput(fileName, options && options->Join) < 0) {
            m_lastErrorText = task->LastError();
            // Resets the slot so the failed output's options do not linger at the index the next
            // attempt reuses.
            InitOutputOptions(task->OutputOptions(outputIndex));
            return false;
        }
        // Extra streams are added only once the output is open.
        if (options)
            AddNewStreams(sink, options->ExtOptions, defaults);
        return true;
    } catch (const std::exception& e) {
        m_lastErrorText = e.what();
        return false;
    }
}

void TCustomFFmpegVCL::RemoveTask(int taskIndex)
{
    CheckNotWorking("RemoveTask");
    std::unique_ptr<TFFmpeg> task;
    {
        auto lock = LockServingMainThread(m_terminateLock);
        // Extracted under the lock and freed after it is released, as in StopAndFreeTasks.
        task = m_tasks.Extract(taskIndex);
    }
    task.reset();  // stops the task and waits for its worker
}

void TCustomFFmpegVCL::ClearTasks()
{
    std::vector<std::unique_ptr<TFFmpeg>> tasks;
    {
        auto lock = LockServingMainThread(m_terminateLock);
        // Unlike CheckNotWorking, this accepts a finished run, where m_working stays true until
        // here; that is why ClearTasks must follow a run.
        if (m_working && !m_allDone)
            throw std::logic_error("Cannot ClearTasks while working.");
        tasks = m_tasks.ExtractAll();
        // Resetting the run state, m_working included, lets StartTask and the other configuration
        // calls pass CheckNotWorking again.
        m_finishedCount = 0;
        m_nextTaskIndex = -1;
        m_remainingToStart = 0;
        m_allDone = false;
        m_threadMode = false;
        m_working = false;
    }
    // Each task waits for its worker to leave its body, also after its last notification.
    tasks.clear();
    m_lastErrorText.clear();
}

AVFormatContext* TCustomFFmpegVCL::InputFormatContext(int taskIndex, int inputIndex) const
{
    return m_tasks.Get(taskIndex)->InputContext(inputIndex);
}

void TCustomFFmpegVCL::SetPreview(bool value)
{
    m_preview = value;
    // Updates the bit in every existing task; tasks added later take it from m_preview in AddTask.
    m_tasks.SetPreviewFlag(kPreviewWindowFlag, value);
}

void TCustomFFmpegVCL::SetPreviewBitmap(bool value)
{
    m_previewBitmap = value;
    m_tasks.SetPreviewFlag(kPreviewBitmapFlag, value);
}

// For example, 50 is stored as 100 and 250 as 250.
void TCustomFFmpegVCL::SetProgressInterval(int milliseconds) { m_progressInterval = milliseconds > 100 ? milliseconds : 100; }

}  // namespace vantrel
