// The summary of a manifest's results: what is done, what failed and why, what is missing, the
// media hours and the throughput.
#pragma once

#include "Manifest.h"
#include "TaskClaim.h"
#include "TaskResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::cli {

enum class EntryState {
    Done,     // this entry's result says done and the output is as it was checked
    Running,  // a live runner holds the entry
    Failed,   // this entry's result says failed, or its task started and its runner died
    Missing,  // no result, or a done output that is gone or changed
    NotDone,  // the result at the output is another's, or was made with other settings, or the
              // entry lies outside the root
    PieceDone,  // a piece of a split source converted, its source's output not joined yet
};
const char* StateName(EntryState state);

struct TReportLine {
    int Task = 0;
    std::string Source;
    EntryState State = EntryState::Missing;
    std::string Reason;
    std::string Started;  // from the result, or the live claim
    std::string Ended;
    std::string Host;
};

struct TManifestReport {
    int Entries = 0;
    int Done = 0;
    std::vector<TReportLine> Lines;    // one per entry, in task order
    int64_t PlannedUs = 0;             // the expected durations of all entries (unknown ones count 0)
    int64_t DoneUs = 0;                // the checked durations of the done entries
    double ConvertSeconds = 0;         // the done entries' conversion times added up
    double SpanSeconds = 0;            // first start to last end over the ended tasks
    std::set<std::string> Hosts;       // where the ended tasks ran

    bool AllDone() const { return Done == Entries; }
    std::vector<TReportLine> InState(EntryState state) const;
};

// What is at an entry's output: its result file, and the output's size (below zero when absent).
struct TOutputState {
    std::optional<TTaskResult> Result;
    int64_t OutputBytes = -1;
    std::optional<TClaimHolder> Claim;  // read when the result is absent or not done
};
using OutputLookup = std::function<TOutputState(const std::string& output)>;
TOutputState OutputStateOnDisk(const std::string& output);

// `root` resolves the manifest's paths for the lookup.
TManifestReport BuildReport(const TManifest& manifest, const std::string& root, const OutputLookup& lookup);
std::string ReportText(const TManifestReport& report);
// One JSON document for scripts: the counts and figures, and every entry's state.
std::string ReportJson(const TManifest& manifest, const std::string& manifestPath, const TManifestReport& report);

}  // namespace vantrel::cli
