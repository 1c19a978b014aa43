// The summary of a manifest's results: what is done, what failed and why, what is missing, the
// media hours and the throughput.
#pragma once

#include "Manifest.h"
#include "TaskResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::cli {

struct TReportLine {
    int Task = 0;
    std::string Source;
    std::string Reason;
};

struct TManifestReport {
    int Entries = 0;
    int Done = 0;
    std::vector<TReportLine> Failed;   // a result says failed, or a task started and never ended
    std::vector<TReportLine> Missing;  // no result, or a done output that is gone or changed
    int64_t PlannedUs = 0;             // the expected durations of all entries (unknown ones count 0)
    int64_t DoneUs = 0;                // the checked durations of the done entries
    double ConvertSeconds = 0;         // the done entries' conversion times added up
    double SpanSeconds = 0;            // first start to last end over the ended tasks
    std::set<std::string> Hosts;       // where the ended tasks ran

    bool AllDone() const { return Done == Entries; }
};

// What is at an entry's output: its result file, and the output's size (below zero when absent).
struct TOutputState {
    std::optional<TTaskResult> Result;
    int64_t OutputBytes = -1;
};
using OutputLookup = std::function<TOutputState(const std::string& output)>;
TOutputState OutputStateOnDisk(const std::string& output);

// `root` resolves the manifest's paths for the lookup.
TManifestReport BuildReport(const TManifest& manifest, const std::string& root, const OutputLookup& lookup);
std::string ReportText(const TManifestReport& report);

}  // namespace vantrel::cli
