/*
 * Drives one command-line batch on the conversion component. QueueFile prepares a source and
 * reserves its output name. Queue registers the source as a component task and records a TJob at
 * the same index. Run starts the tasks and serves the main-thread call queue until the final
 * terminate notification. Progress notifications update the display and the queue estimate.
 * Terminate notifications arrive on other threads and go through SyncCall into OnTerminate, which
 * checks a completed output, counts the outcome and may trash the source. OnProgress and
 * OnTerminate index m_jobs by the component's task index.
 */
#include "BatchRun.h"

#include "SourceProfile.h"

#include "base/MainThread.h"
#include "conversion/OutputCheck.h"
#include "conversion/OutputNaming.h"
#include "conversion/RecordingDate.h"
#include "conversion/SourceTrash.h"

#include <cstdio>

namespace vantrel::cli {

// Hooks both notifications of the component. The handlers capture this, so the destructor has to
// clear them before the object goes away.
TBatchRun::TBatchRun(TFFmpegVCL& component, TProgressDisplay& display) : m_component(component), m_display(display)
{
    // Both notifications reach this object in the main thread, while Run serves the queue.
    m_component.SetTriggerEventInMainThread(true);
    m_component.OnProgress = [this](TFFBaseComponent*, PProgressInfo info) { OnProgress(*info); };
    // Terminate notifications come from the component's notification threads: handle them in
    // the main thread, which serves the call queue while Run waits.
    m_component.OnTerminate = [this](TFFBaseComponent*, const TTerminateInfo& info) {
        // The lambda captures copy by reference, so copy is valid only until this handler returns.
        const TTerminateInfo copy = info;
        SyncCall([this, &copy] { OnTerminate(copy); });
    };
}

// Detaches the handlers, which capture this, so a later notification cannot call into a destroyed
// object.
TBatchRun::~TBatchRun()
{
    m_component.OnProgress = nullptr;
    m_component.OnTerminate = nullptr;
}

// options is taken by value, so CarryRecordingDate changes only this copy, and the job stores
// exactly the options the component was given.
bool TBatchRun::Queue(const std::string& source, TJobOptions options)
{
    const std::string name = FileNamePart(source);
    // Runs before AddTask and SetOutputFile, so the output options passed to the component already
    // carry the source's recording date.
    CarryRecordingDate(source, options.Output);
    const int index = m_component.AddTask(source, &options.Input);
    if (index < 0) {
        m_queueError = "cannot open the source: " + m_component.LastErrorText();
        m_display.Message(name + ": " + m_queueError, true);
        return false;
    }
    const std::string output = options.Output.FileName;
    if (!m_component.SetOutputFile(index, output, &options.Output)) {
        m_queueError = "cannot create " + output + ": " + m_component.LastErrorText();
        m_display.Message(name + ": " + m_queueError, true);
        // Drops the task that was already added, so the component's task indices stay in step with
        // m_jobs, which gets nothing for this file.
        m_component.RemoveTask(index);
        return false;
    }
    // The job is pushed only after both calls succeed, with Started false and an empty outcome, at
    // the position of the index AddTask returned.
    m_jobs.push_back({source, output, name, options, false, {}});
    return true;
}

bool TBatchRun::QueueFile(const TCliRequest& request, const std::string& file, const std::string& folder,
                          TOutputNamePlan& names, bool single)
{
    const std::string name = FileNamePart(file);
    const TPreparedSource prepared = PrepareSource(request, file, folder, m_component);
    // An empty Settings means PrepareSource could not prepare the file; its Error becomes the
    // queue error and is shown.
    if (!prepared.Settings) {
        m_queueError = prepared.Error;
        m_display.Message(name + ": " + prepared.Error, true);
        return false;
    }
    const TOutputSettings& settings = *prepared.Settings;
    // A single file keeps the settings' own output path; in a batch, BatchOutputPath places it
    // under folder, based on the file and that name.
    const std::string planned = single ? settings.OutputFile : BatchOutputPath(folder, file, settings.OutputFile);
    // Reserve may hand back a path other than planned; the notice is shown only when it is not
    // empty.
    const TOutputChoice output = names.Reserve(planned, file);
    if (const std::string notice = OutputChoiceNotice(file, output); !notice.empty())
        m_display.Message(notice);
    // The engine options get the reserved path, not the planned one.
    return Queue(file, SettingsToEngineOptions(settings, output.Path, single ? AddMode::SingleFile : AddMode::Batch));
}

TRunTotals TBatchRun::Run(int jobs, const std::atomic<bool>& interrupted)
{
    // With nothing queued, the component is never started and no final notification is awaited.
    if (m_jobs.empty())
        return m_totals;
    m_finalSeen = false;
    std::vector<int64_t> durations;
    // Collects each job's expected output duration in queue order, for the estimate.
    for (const TJob& job : m_jobs)
        durations.push_back(ExpectedOutput(job.Source, job.Options.Input, job.Options.Output).Duration);
    // Parallelism is capped at the number of queued files: jobs 4 with 2 files starts 2.
    m_estimate.Start(std::move(durations), std::min(jobs, QueuedCount()));
    m_started = std::chrono::steady_clock::now();
    m_component.StartTask(std::min(jobs, QueuedCount()));
    bool stopping = false;
    // Each pass serves main-thread calls for up to 100 ms; OnTerminate runs there and eventually
    // sets m_finalSeen.
    while (!m_finalSeen) {
        CheckSynchronize(std::chrono::milliseconds(100));
        // stopping makes the stop request and its message happen once, however long the interrupt
        // flag stays set.
        if (interrupted && !stopping) {
            stopping = true;
            m_display.Message("stopping: the running files are being finished", true);
            m_component.Stop(true);
        }
    }
    if (m_etaLog)
        std::fprintf(m_etaLog, "%lld end\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - m_started)
                                                .count()));
    // m_jobs is kept, so Outcome and Output still answer after the tasks are cleared.
    m_component.ClearTasks();
    return m_totals;
}

void TBatchRun::OnProgress(const TProgressInfo& info)
{
    // Out-of-range indices are ignored. Started is what lets OnTerminate tell a file that was
    // stopped before it started.
    if (info.TaskIndex < 0 || info.TaskIndex >= QueuedCount())
        return;
    TJob& job = m_jobs[info.TaskIndex];
    job.Started = true;
    m_display.Progress(info.TaskIndex, job.Name, {info.CurrentDuration, info.TotalDuration, info.FPS});
    // Milliseconds since Run started, the same clock the estimate and the end line of the log use.
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                m_started).count();
    m_estimate.Progress(info.TaskIndex, info.CurrentDuration, info.TotalDuration, nowMs);
    if (m_etaLog) {
        std::fprintf(m_etaLog, "%lld %lld\n", static_cast<long long>(nowMs),
                     static_cast<long long>(m_estimate.QueueRemainingMs()));
        // Flushed at each report, so the log can be read while the run goes on.
        std::fflush(m_etaLog);
    }
}

std::optional<int64_t> TBatchRun::HeldDuration(const std::string& output)
{
    TAVProbe& probe = m_component.Probe();
    // Reuses the component's probe and closes it after reading; a negative duration counts as
    // unreadable.
    if (!probe.LoadFile(output, ""))
        return std::nullopt;
    TFileStreamInfo info;
    probe.GetFileStreamInfo(info);
    probe.Close();
    return info.Duration >= 0 ? std::optional<int64_t>(info.Duration) : std::nullopt;
}

void TBatchRun::TrashSource(const TJob& job)
{
    const TTrashResult trashed = TrashVerifiedSource(job.Source, job.Output);
    if (trashed.Moved())
        m_display.Message("        " + job.Name + " moved to the trash: " + trashed.TrashedAs);
    else
        m_display.Message("        " + job.Name + " stays where it is: " + trashed.Error, true);
}

void TBatchRun::OnTerminate(const TTerminateInfo& info)
{
    // A negative TaskIndex is the final notification and ends Run's loop.
    if (info.TaskIndex < 0) {
        m_finalSeen = true;
        return;
    }
    if (info.TaskIndex >= QueuedCount())
        return;
    // The estimate drops the job whatever its outcome.
    m_estimate.Finished(info.TaskIndex);
    TJob& job = m_jobs[info.TaskIndex];
    TJobOutcome& outcome = job.Outcome;
    if (info.Completed) {
        // A completed file counts as done only when its output holds what was asked.
        const auto checkStart = std::chrono::steady_clock::now();
        const TOutputCheck check = FinishCompletedOutput(job.Options.Input, job.Options.Output, info.StreamSpans);
        outcome.CheckSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStart).count();
        outcome.CheckedUs = check.Duration;
        if (check.Passed()) {
            ++m_totals.Completed;
            outcome.Ended = TJobOutcome::Kind::Done;
            m_display.Finished(info.TaskIndex, "done    " + job.Name + " -> " + job.Output);
            // Sources are trashed only after a passed check.
            if (m_trashSources)
                TrashSource(job);
        } else {
            ++m_totals.Failed;
            outcome.Ended = TJobOutcome::Kind::Failed;
            outcome.Message = "output check: " + OutputFaultTextEnglish(check);
            m_display.Finished(info.TaskIndex, "FAILED  " + job.Name + ": " + outcome.Message, true);
        }
    } else if (info.ErrorFlag) {
        // The engine discards the output of a failed run, so no partial file remains.
        ++m_totals.Failed;
        outcome.Ended = TJobOutcome::Kind::Failed;
        outcome.Message = info.ErrorMessage;
        m_display.Finished(info.TaskIndex, "FAILED  " + job.Name + ": " + info.ErrorMessage, true);
    } else {
        // A task that neither completed nor reported an error counts as stopped.
        ++m_totals.Stopped;
        outcome.Ended = TJobOutcome::Kind::Stopped;
        outcome.Message = "stopped before it finished";
        // With no progress report the file never started, so no output is probed.
        if (!job.Started) {
            m_display.Finished(info.TaskIndex, "stopped " + job.Name + " before it started");
            return;
        }
        // What the file holds, as a reader sees it: the progress counts time the outputs were
        // asked to reach, which says little about a damaged source.
        const std::optional<int64_t> held = HeldDuration(job.Output);
        // A held duration of 12,345,678 µs reads "12.3 s"; with none, the buffer stays empty and
        // the file is reported unreadable.
        char seconds[64] = "";
        if (held)
            std::snprintf(seconds, sizeof seconds, "%.1f s", *held / 1e6);
        m_display.Finished(info.TaskIndex, "stopped " + job.Name + " -> " + job.Output +
                                               (held ? " holds the first " + std::string(seconds) + " only"
                                                     : std::string(" cannot be read")));
    }
}

}  // namespace vantrel::cli
