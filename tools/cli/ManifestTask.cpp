// --manifest M --task N: one entry converted alone, checked, and its result kept beside the
// output; --report M: the results summed up.
#include "BatchRun.h"
#include "ExitStatus.h"
#include "LogRoute.h"
#include "Manifest.h"
#include "ManifestActions.h"
#include "ManifestReport.h"
#include "ManifestSplit.h"
#include "OutputFolder.h"
#include "SourceProfile.h"
#include "TaskClaim.h"
#include "TaskResult.h"

#include "base/MainThread.h"
#include "base/ProgramFolder.h"
#include "conversion/OutputCheck.h"
#include "conversion/OutputNaming.h"
#include "profiles/EngineOptions.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace vantrel::cli {
namespace {

namespace fs = std::filesystem;

// The request the plan was made with, as far as one entry needs it.
TCliRequest EntryRequest(const TManifestEntry& entry, bool verbose)
{
    // Each choice is split at its first '=': "3=wide" gives box 3 and item "wide", a choice
    // without '=' gets an empty item, and atoi makes a box that is not a number 0.
    TCliRequest request;
    request.FormatType = entry.FormatType;
    request.Verbose = verbose;
    for (const std::string& choice : entry.Choices) {
        const size_t equals = choice.find('=');
        request.BoxChoices.push_back({std::atoi(choice.substr(0, equals).c_str()),
                                      equals == std::string::npos ? std::string() : choice.substr(equals + 1)});
    }
    // Filter names only ever switch a slot on and unknown names are ignored; the slots 0, 1 and 2
    // hold hflip, vflip and negate, the same order in which FilterNames writes them into the plan.
    for (const std::string& filter : entry.Filters) {
        request.Filters[0] = request.Filters[0] || filter == "hflip";
        request.Filters[1] = request.Filters[1] || filter == "vflip";
        request.Filters[2] = request.Filters[2] || filter == "negate";
    }
    return request;
}

std::string RootFor(const TCliRequest& request, const TManifest& manifest)
{
    // A root given on the command line, made absolute, wins over the root the manifest header
    // holds.
    return request.Root ? AbsolutePath(*request.Root) : manifest.Header.Root;
}

// One task from its start to its result file.
class TManifestTask {
public:
    // The result is filled with the manifest's id, the entry and its settings fingerprint from the
    // start, so every result that Fail or Finish writes names its owner the way OwnerOf later
    // compares it.
    TManifestTask(const TManifest& manifest, const std::string& manifestPath, const TManifestEntry& entry,
                  const std::string& root)
        : m_manifest(manifest), m_entry(entry), m_root(root), m_source(RootedPath(root, entry.Source)),
          m_output(RootedPath(root, entry.Output))
    {
        m_result.ManifestId = manifest.Header.Id;
        m_result.ManifestPath = AbsolutePath(manifestPath);
        m_result.Fingerprint = SettingsFingerprint(entry);
        m_result.Task = entry.Task;
        m_result.Source = entry.Source;
        m_result.Output = entry.Output;
        m_result.Host = HostName();
    }

    // Refusals before the claim return without writing any result, so a result already beside the
    // output is left untouched; only RunClaimed records one.
    int Run(bool verbose, const std::atomic<bool>& interrupted)
    {
        // Nothing outside the root is read, replaced or written beside, not even a result.
        const struct {
            const char* what;
            const std::string& stored;
            const std::string& path;
        } paths[] = {{"source", m_entry.Source, m_source}, {"output", m_entry.Output, m_output}};
        // An empty root turns the check off, so any path is let through.
        for (const auto& path : paths)
            if (!m_root.empty() && !ResolvesUnderRoot(m_root, path.path)) {
                std::fprintf(stderr, "task %d: the entry's %s %s lies outside the root %s; the entry is refused\n",
                             m_entry.Task, path.what, path.stored.c_str(), m_root.c_str());
                return kFailedStatus;
            }
        // A piece whose joined file already counts as joined returns 0 before claiming, and writes
        // no result.
        if (m_entry.Piece && PieceIsJoined()) {
            std::printf("task %d: its piece is joined into %s already; skipped\n", m_entry.Task,
                        m_entry.Piece->Joined.c_str());
            return 0;
        }
        std::error_code ignored;
        // Errors are ignored here; a folder that cannot be made or written is reported later by
        // PrepareOutputFolder.
        fs::create_directories(fs::path(m_output).parent_path(), ignored);
        const TClaimAttempt claim = TTaskClaim::Take(m_output);
        // Without the claim the task fails at once, leaving the output and its result to whoever
        // holds the claim.
        if (!claim.Claim) {
            std::fprintf(stderr, "task %d: %s\n", m_entry.Task, claim.Refusal.c_str());
            return kFailedStatus;
        }
        // A claim taken over is only reported; the task goes on as if it had taken a free one.
        if (!claim.TakenOver.empty())
            std::printf("task %d: %s\n", m_entry.Task, claim.TakenOver.c_str());
        return RunClaimed(verbose, interrupted);
    }

private:
    int RunClaimed(bool verbose, const std::atomic<bool>& interrupted)
    {
        // The progress display is told whether stdout is a terminal.
        TProgressDisplay display(isatty(STDOUT_FILENO) != 0, stdout);
        const TLogRoute logRoute(display, verbose);
        SetMainThread();
        TFFmpegVCL component;
        // From here on every failure goes through Fail, which writes a Failed result beside the
        // output.
        if (!component.LoadMediaLibraries(ProgramFolder() + "/LibAV"))
            return Fail(component.LastErrorText());

        const TPreparedSource prepared =
            PrepareSource(EntryRequest(m_entry, verbose), m_source, fs::path(m_output).parent_path(), component);
        // A preparation problem is kept, not returned yet, so that a done output that still passes
        // its check can be skipped without a usable source.
        std::string problem = prepared.Error;
        // Settings confirmed now must equal the ones the plan holds field by field, else the plan
        // is stale for this build.
        if (prepared.Settings && SettingsFields(*prepared.Settings) != m_entry.Settings)
            problem = "this vantrel-cli confirms other settings for " + m_source +
                      " than the plan holds; plan again with this version";
        // Without confirmed settings the options stay default; they are then used only in the done
        // check's expectation, which is skipped when there is a problem.
        TJobOptions options =
            prepared.Settings ? SettingsToEngineOptions(*prepared.Settings, m_output, AddMode::Batch) : TJobOptions{};
        if (m_entry.Piece)
            ApplyPiece(*m_entry.Piece, options);

        // An output is this entry's when its result names this manifest, this entry and its
        // settings; one of this manifest's own made with other settings is converted again.
        const std::optional<TTaskResult> earlier = ReadTaskResult(m_output);
        // The owner is unknown (nullopt) when no result lies beside the output.
        const std::optional<ResultOwner> owner =
            earlier ? std::optional(OwnerOf(*earlier, m_manifest.Header.Id, m_entry)) : std::nullopt;
        if (FileExistsOnDisk(m_output)) {
            // An output without a result, or one owned by another manifest or entry, is refused
            // unless the header's IfExists is "overwrite".
            if (owner != ResultOwner::ThisEntry && owner != ResultOwner::OtherSettings &&
                m_manifest.Header.IfExists != "overwrite") {
                // Nothing is recorded beside it, so that its owner's result stays as it is.
                const std::string whose = owner ? "is the output of " + OwnerText(*earlier)
                                                : std::string("exists and no task of this manifest made it");
                std::fprintf(stderr, "task %d: %s %s; it is left as it is\n", m_entry.Task, m_output.c_str(),
                             whose.c_str());
                return kFailedStatus;
            }
            if (owner == ResultOwner::OtherSettings)
                std::printf("task %d: %s was made with other settings; converting it again\n", m_entry.Task,
                            m_output.c_str());
            // An output of this entry whose result is not Done falls through and is converted
            // again.
            if (owner == ResultOwner::ThisEntry && earlier->Status == TaskStatus::Done) {
                // A done output stays done while it passes the check, also once its source has
                // gone to the archive: then its duration is held against the plan's. Where its
                // run recorded what it held when checked against what the run read, that is
                // what it must still hold (a source's header may misstate its length).
                TOutputExpectation expected;
                // The plan's duration is the fallback; the source's own expectation replaces it
                // when the source prepared cleanly, and a recorded MediaUs above 0 overrides both,
                // e.g. a plan of 60 s with a recorded 59.96 s is checked against 59.96 s.
                expected.Duration = m_entry.DurationUs;
                if (problem.empty())
                    expected = ExpectedOutput(m_source, options.Input, options.Output);
                if (earlier->MediaUs > 0)
                    expected.Duration = earlier->MediaUs;
                const TOutputCheck check = CheckOutput(m_output, expected);
                if (check.Passed()) {
                    std::printf("task %d: %s is done and passes the check; skipped\n", m_entry.Task,
                                m_output.c_str());
                    return 0;
                }
                // With the source unusable the damaged output cannot be made again, so both faults
                // go into one failure.
                if (!problem.empty())
                    return Fail(problem + "; and its output is damaged: " + OutputFaultTextEnglish(check));
                std::printf("task %d: %s is damaged (%s); converting it again\n", m_entry.Task, m_output.c_str(),
                            OutputFaultTextEnglish(check).c_str());
            }
        }
        if (!problem.empty())
            return Fail(problem);

        // The folder is proven writable before the first result is written into it.
        if (const std::string problem = PrepareOutputFolder(fs::path(m_output).parent_path()); !problem.empty())
            return Fail(problem);
        // The result is written once before converting, with its start time and no outcome yet, so
        // a run that dies mid-way still leaves its start on disk.
        m_result.Started = UtcText(NowUnixSeconds());
        if (const std::string error = WriteTaskResult(m_output, m_result); !error.empty())
            return Fail(error);

        TBatchRun run(component, display);
        if (!run.Queue(m_source, options))
            return Fail(run.QueueError());
        const auto started = std::chrono::steady_clock::now();
        // One job is queued, and it is the only one run.
        run.Run(1, interrupted);
        const TJobOutcome& outcome = run.Outcome(0);
        // ConvertSeconds is wall time minus the check's share, so the two add up to the whole run.
        m_result.ConvertSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() - outcome.CheckSeconds;
        m_result.CheckSeconds = outcome.CheckSeconds;
        m_result.MediaUs = outcome.CheckedUs;
        // A job that did not end Done counts as interrupted when the interrupt flag is set, else
        // as failed.
        if (outcome.Ended != TJobOutcome::Kind::Done)
            return Fail(outcome.Message.empty() ? "the conversion did not end" : outcome.Message,
                        interrupted ? kInterruptedStatus : kFailedStatus);

        std::error_code error;
        // On a size error file_size returns the all-ones value, which this cast turns into -1.
        m_result.OutputBytes = static_cast<int64_t>(fs::file_size(m_output, error));
        m_result.Status = TaskStatus::Done;
        return Finish(0);
    }

    bool PieceIsJoined() const
    {
        // A joined file whose size cannot be read is passed on as -1; an entry whose Joined name
        // has no piece group is never joined.
        const std::string joined = RootedPath(m_root, m_entry.Piece->Joined);
        std::error_code error;
        const auto size = fs::file_size(joined, error);
        const auto groups = PieceGroups(m_manifest);
        const auto group = groups.find(m_entry.Piece->Joined);
        return group != groups.end() && IsJoined(ReadTaskResult(joined), error ? -1 : static_cast<int64_t>(size),
                                                 m_manifest.Header.Id, group->second);
    }

    int Fail(const std::string& message, int status = kFailedStatus)
    {
        std::fprintf(stderr, "task %d: %s\n", m_entry.Task, message.c_str());
        m_result.Status = TaskStatus::Failed;
        m_result.Message = message;
        // Started is set here too, so a result written by Fail always has both times.
        if (m_result.Started.empty())
            m_result.Started = UtcText(NowUnixSeconds());
        return Finish(status);
    }

    int Finish(int status)
    {
        m_result.Ended = UtcText(NowUnixSeconds());
        // A task that fails before its output folder exists still leaves its result there.
        std::error_code ignored;
        fs::create_directories(fs::path(m_output).parent_path(), ignored);
        if (const std::string error = WriteTaskResult(m_output, m_result); !error.empty()) {
            std::fprintf(stderr, "task %d: %s\n", m_entry.Task, error.c_str());
            // A status of 0 becomes kFailedStatus when its result cannot be written; a failing
            // status is kept.
            return status ? status : kFailedStatus;
        }
        return status;
    }

    // Manifest and entry are held by reference and must outlive the task; RunManifestTask keeps
    // both in the same scope.
    const TManifest& m_manifest;
    const TManifestEntry& m_entry;
    const std::string m_root;
    const std::string m_source;
    const std::string m_output;
    TTaskResult m_result;
};

}  // namespace

int RunManifestTask(const TCliRequest& request, const std::atomic<bool>& interrupted)
{
    const TManifestRead read = ReadManifest(request.Manifest);
    if (!read.Manifest) {
        std::fprintf(stderr, "vantrel-cli: %s\n", read.Error.c_str());
        return kUsageStatus;
    }
    const TManifest& manifest = *read.Manifest;
    // A task number past the last entry is a usage error, not a failed task, and writes no result.
    if (request.TaskNumber >= static_cast<int>(manifest.Entries.size())) {
        std::fprintf(stderr, "vantrel-cli: %s has no task %d (it has tasks 0-%zu)\n", request.Manifest.c_str(),
                     request.TaskNumber, manifest.Entries.size() - 1);
        return kUsageStatus;
    }
    TManifestTask task(manifest, request.Manifest, manifest.Entries[request.TaskNumber], RootFor(request, manifest));
    return task.Run(request.Verbose, interrupted);
}

int ReportManifest(const TCliRequest& request)
{
    const TManifestRead read = ReadManifest(request.Manifest);
    if (!read.Manifest) {
        std::fprintf(stderr, "vantrel-cli: %s\n", read.Error.c_str());
        return kUsageStatus;
    }
    const TManifestReport report = BuildReport(*read.Manifest, RootFor(request, *read.Manifest), OutputStateOnDisk);
    const std::string text = request.Json ? ReportJson(*read.Manifest, AbsolutePath(request.Manifest), report)
                                          : ReportText(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The report exits 0 only when every entry is done.
    return report.AllDone() ? 0 : kFailedStatus;
}

}  // namespace vantrel::cli
