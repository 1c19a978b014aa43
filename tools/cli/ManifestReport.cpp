#include "ManifestReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace vantrel::cli {
namespace {

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Hours(int64_t microseconds)
{
    return Format("%.2f h", microseconds / 3.6e9) + Format(" (%.1f s)", microseconds / 1e6);
}

}  // namespace

TOutputState OutputStateOnDisk(const std::string& output)
{
    TOutputState state;
    state.Result = ReadTaskResult(output);
    std::error_code error;
    const auto size = std::filesystem::file_size(output, error);
    if (!error)
        state.OutputBytes = static_cast<int64_t>(size);
    return state;
}

TManifestReport BuildReport(const TManifest& manifest, const std::string& root, const OutputLookup& lookup)
{
    TManifestReport report;
    report.Entries = static_cast<int>(manifest.Entries.size());
    double firstStart = std::numeric_limits<double>::max();
    double lastEnd = std::numeric_limits<double>::lowest();
    for (const TManifestEntry& entry : manifest.Entries) {
        report.PlannedUs += std::max<int64_t>(0, entry.DurationUs);
        const TOutputState state = lookup(RootedPath(root, entry.Output));
        const TReportLine line{entry.Task, entry.Source, {}};
        if (!state.Result) {
            report.Missing.push_back(line);
            continue;
        }
        const TTaskResult& result = *state.Result;
        const std::optional<double> started = UtcSeconds(result.Started);
        const std::optional<double> ended = UtcSeconds(result.Ended);
        if (started && ended) {
            firstStart = std::min(firstStart, *started);
            lastEnd = std::max(lastEnd, *ended);
            report.Hosts.insert(result.Host);
        }
        switch (result.Status) {
        case TaskStatus::Running:
            report.Failed.push_back({entry.Task, entry.Source,
                                     "not finished: started on " + result.Host + " at " + result.Started});
            break;
        case TaskStatus::Failed:
            report.Failed.push_back({entry.Task, entry.Source, result.Message});
            break;
        case TaskStatus::Done:
            if (state.OutputBytes < 0) {
                report.Missing.push_back({entry.Task, entry.Source, "the output is gone"});
            } else if (state.OutputBytes != result.OutputBytes) {
                report.Missing.push_back({entry.Task, entry.Source, "the output changed after it was checked"});
            } else {
                ++report.Done;
                report.DoneUs += std::max<int64_t>(0, result.MediaUs);
                report.ConvertSeconds += result.ConvertSeconds;
            }
            break;
        }
    }
    if (lastEnd > firstStart)
        report.SpanSeconds = lastEnd - firstStart;
    return report;
}

std::string ReportText(const TManifestReport& report)
{
    std::string text = "entries: " + std::to_string(report.Entries) + ", media " + Hours(report.PlannedUs) + "\n";
    text += "done: " + std::to_string(report.Done) + ", media " + Hours(report.DoneUs) + "\n";
    text += "failed: " + std::to_string(report.Failed.size()) + "\n";
    for (const TReportLine& line : report.Failed)
        text += "  " + std::to_string(line.Task) + " " + line.Source + ": " + line.Reason + "\n";
    text += "missing: " + std::to_string(report.Missing.size()) + "\n";
    for (const TReportLine& line : report.Missing)
        text += "  " + std::to_string(line.Task) + " " + line.Source +
                (line.Reason.empty() ? std::string() : ": " + line.Reason) + "\n";
    const double media = report.DoneUs / 1e6;
    if (report.SpanSeconds > 0 && media > 0) {
        text += "throughput: " + Format("%.2f", media / report.SpanSeconds) + "x real time (" +
                Format("%.1f", media) + " media s in " + Format("%.1f", report.SpanSeconds) +
                " s from the first start to the last end, on " + std::to_string(report.Hosts.size()) +
                (report.Hosts.size() == 1 ? " host)\n" : " hosts)\n");
    } else {
        text += "throughput: not measured yet\n";
    }
    if (report.ConvertSeconds > 0 && media > 0)
        text += "per task: " + Format("%.2f", media / report.ConvertSeconds) + "x real time (" +
                Format("%.1f", media) + " media s in " + Format("%.1f", report.ConvertSeconds) +
                " s of conversion)\n";
    return text;
}

}  // namespace vantrel::cli
