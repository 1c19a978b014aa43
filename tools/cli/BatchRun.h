// One run of vantrel-cli on the conversion component: files queued as tasks, run N at a time
// on worker threads, their notifications shown, Ctrl-C turned into a clean stop.
#pragma once

#include "CliArguments.h"
#include "ProgressDisplay.h"

#include "conversion/FFmpegVCL.h"
#include "conversion/OutputNamePlan.h"
#include "conversion/QueueEstimate.h"
#include "profiles/EngineOptions.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

struct TRunTotals {
    int Completed = 0;
    int Failed = 0;
    int Stopped = 0;
};

// How one queued file ended.
struct TJobOutcome {
    enum class Kind { NotEnded, Done, Failed, Stopped };
    Kind Ended = Kind::NotEnded;
    std::string Message;        // the reason, for a failed or stopped file
    int64_t CheckedUs = -1;     // the output's duration as the check read it
    double CheckSeconds = 0;    // how long the check took
};

class TBatchRun {
public:
    TBatchRun(TFFmpegVCL& component, TProgressDisplay& display);
    ~TBatchRun();
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;

    // Opens the source and creates its output in the component, as adding a file does, with the
    // source's recording date carried to the output; false,
    // with the component's reason shown for the file, when it refuses either.
    bool Queue(const std::string& source, TJobOptions options);
    // Probes `file`, confirms the request's profile for it, names its output in the run's plan
    // (in `folder`; beside the file's own name when it is the only file of the command line) and
    // queues it; false with the reason shown otherwise.
    bool QueueFile(const TCliRequest& request, const std::string& file, const std::string& folder,
                   TOutputNamePlan& names, bool single);
    int QueuedCount() const { return static_cast<int>(m_jobs.size()); }
    // Why the last Queue refused its file.
    const std::string& QueueError() const { return m_queueError; }
    // By queue order; valid after Run.
    const TJobOutcome& Outcome(int index) const { return m_jobs[index].Outcome; }
    const std::string& Output(int index) const { return m_jobs[index].Output; }

    // Runs the queued files `jobs` at a time until the component's final notification. When
    // `interrupted` becomes true the component is stopped: running files are finished with
    // their trailers, waiting ones never start.
    TRunTotals Run(int jobs, const std::atomic<bool>& interrupted);
    // Moves each source to the trash once its output has passed the check.
    void TrashSourcesWhenVerified(bool trash) { m_trashSources = trash; }
    // Writes the queue's estimated remaining time at each progress report of the run.
    void LogEstimates(std::FILE* log) { m_etaLog = log; }

private:
    struct TJob {
        std::string Source;
        std::string Output;
        std::string Name;  // the source's file name, for the display
        TJobOptions Options;  // as the component took them, for checking the output
        bool Started = false;
        TJobOutcome Outcome;
    };
    void OnProgress(const TProgressInfo& info);
    void OnTerminate(const TTerminateInfo& info);
    void TrashSource(const TJob& job);
    // The duration of the output file as the probe reads it; none when it cannot be read.
    std::optional<int64_t> HeldDuration(const std::string& output);

    TQueueEstimate m_estimate;  // by task index
    std::chrono::steady_clock::time_point m_started;
    std::FILE* m_etaLog = nullptr;
    TFFmpegVCL& m_component;
    TProgressDisplay& m_display;
    std::vector<TJob> m_jobs;  // by task index; main thread only
    TRunTotals m_totals;
    std::string m_queueError;
    bool m_finalSeen = false;
    bool m_trashSources = false;
};

}  // namespace vantrel::cli
