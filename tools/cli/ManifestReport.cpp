/*
 * Summarises a manifest's progress from what lies at each entry's output. BuildReport walks the
 * entries in task order and asks the given lookup (OutputStateOnDisk reads the disk) for the
 * result file, output size and any live claim. For a split source's pieces it first asks about the
 * joined output. EntryLine turns one entry's state into a report line. BuildReport adds up the
 * media durations, conversion times, hosts and the time span. ReportText and ReportJson only
 * render the finished TManifestReport, so a report can be built once and printed either way.
 */
#include "ManifestReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

namespace vantrel::cli {
namespace {

// The text is cut to fit the 64-character buffer.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Hours(int64_t microseconds)
{
    // 5400000000 microseconds gives "1.50 h (5400.0 s)".
    return Format("%.2f h", microseconds / 3.6e9) + Format(" (%.1f s)", microseconds / 1e6);
}

}  // namespace

const char* StateName(EntryState state)
{
    switch (state) {
    case EntryState::Done: return "done";
    case EntryState::Running: return "running";
    case EntryState::Failed: return "failed";
    case EntryState::Missing: return "missing";
    case EntryState::NotDone: return "not_done";
    case EntryState::PieceDone: return "piece_done";
    }
    // Reached only for a value outside the enumerators.
    return "missing";
}

// Copies the matching lines, keeping their task order.
std::vector<TReportLine> TManifestReport::InState(EntryState state) const
{
    std::vector<TReportLine> lines;
    for (const TReportLine& line : Lines)
        if (line.State == state)
            lines.push_back(line);
    return lines;
}

TOutputState OutputStateOnDisk(const std::string& output)
{
    TOutputState state;
    state.Result = ReadTaskResult(output);
    std::error_code error;
    // When the size cannot be read, OutputBytes stays -1, which EntryLine treats as a missing
    // output.
    const auto size = std::filesystem::file_size(output, error);
    if (!error)
        state.OutputBytes = static_cast<int64_t>(size);
    // A claim is looked for only when no finished result is present, so a done entry is never
    // reported as running.
    if (!state.Result || state.Result->Status != TaskStatus::Done)
        state.Claim = LiveClaimHolder(output);
    return state;
}

namespace {

// An entry's state from what lies at its output.
TReportLine EntryLine(const TManifest& manifest, const TManifestEntry& entry, const TOutputState& state)
{
    // With no result and no claim, the entry stays Missing with no reason.
    TReportLine line{entry.Task, entry.Source, EntryState::Missing, {}, {}, {}, {}};
    const auto set = [&line](EntryState entryState, std::string reason) {
        line.State = entryState;
        line.Reason = std::move(reason);
    };
    if (state.Result) {
        line.Started = state.Result->Started;
        line.Ended = state.Result->Ended;
        line.Host = state.Result->Host;
    }
    // A live claim overrides the result's times and host; Ended is cleared, so the line stays out
    // of the span in BuildReport.
    if (state.Claim) {
        line.Started = state.Claim->Started;
        line.Ended.clear();
        line.Host = state.Claim->Host;
        set(EntryState::Running, "running on " + state.Claim->Host + " (process " + std::to_string(state.Claim->Pid) +
                                     ") since " + state.Claim->Started);
        return line;
    }
    if (!state.Result)
        return line;
    const TTaskResult& result = *state.Result;
    // Only a result owned by this entry, under this manifest's id, is judged by its status.
    switch (OwnerOf(result, manifest.Header.Id, entry)) {
    case ResultOwner::Other:
        set(EntryState::NotDone, "the output there is " + OwnerText(result));
        return line;
    case ResultOwner::OtherSettings:
        set(EntryState::NotDone, "the output there was made with other settings; its task converts it again");
        return line;
    case ResultOwner::ThisEntry:
        break;
    }
    switch (result.Status) {
    // A result still saying Running with no live claim means its runner stopped, so the entry
    // counts as failed.
    case TaskStatus::Running:
        set(EntryState::Failed, "not finished: started on " + result.Host + " at " + result.Started);
        break;
    case TaskStatus::Failed:
        set(EntryState::Failed, result.Message);
        break;
    case TaskStatus::Done:
        // Done needs the output present with the exact size recorded in the result; for example, a
        // result of 1000 bytes with a 900-byte file on disk gives Missing.
        if (state.OutputBytes < 0)
            set(EntryState::Missing, "the output is gone");
        else if (state.OutputBytes != result.OutputBytes)
            set(EntryState::Missing, "the output changed after it was checked");
        else
            set(EntryState::Done, {});
        break;
    }
    return line;
}

bool LiesUnderRoot(const std::string& root, const std::string& stored)
{
    // The stored path is joined to the root and checked again, so a path with ".." that leaves the
    // root fails; an empty root accepts every path.
    return root.empty() || PathUnderRoot(root, RootedPath(root, stored)).has_value();
}

}  // namespace

TManifestReport BuildReport(const TManifest& manifest, const std::string& root, const OutputLookup& lookup)
{
    TManifestReport report;
    report.Entries = static_cast<int>(manifest.Entries.size());
    report.Lines.reserve(manifest.Entries.size());
    // Extreme starting values, so the first ended line sets both bounds; the span is taken only if
    // lastEnd ends above firstStart.
    double firstStart = std::numeric_limits<double>::max();
    double lastEnd = std::numeric_limits<double>::lowest();
    // Keyed by each split source's joined output path, the key looked up for every piece.
    const std::map<std::string, TPieceGroup> groups = PieceGroups(manifest);
    for (const TManifestEntry& entry : manifest.Entries) {
        // The sound of a split source spans the pictures' pieces, which count its duration.
        if (!(entry.Piece && entry.Piece->Sound))
            report.PlannedUs += std::max<int64_t>(0, entry.DurationUs);
        // A hand-edited entry that leaves the root is never looked at (its task refuses it).
        if (!LiesUnderRoot(root, entry.Source) || !LiesUnderRoot(root, entry.Output)) {
            report.Lines.push_back({entry.Task, entry.Source, EntryState::NotDone,
                                    "the entry's source or output lies outside the root " + root, {}, {}, {}});
            continue;
        }
        // A piece is done once its source's output is joined, whose figures its join entry counts;
        // a piece converted before that waits for the join.
        TOutputState state;
        bool joined = false;
        if (entry.Piece && LiesUnderRoot(root, entry.Piece->Joined)) {
            const TPieceGroup& group = groups.at(entry.Piece->Joined);
            state = lookup(RootedPath(root, entry.Piece->Joined));
            joined = IsJoined(state.Result, state.OutputBytes, manifest.Header.Id, group);
            // Once the pieces are joined, every piece shares the join's result; zeroing its
            // figures in all entries but the join entry counts the source's media and time once.
            if (joined && &group.JoinEntry() != &entry) {
                state.Result->MediaUs = 0;
                state.Result->ConvertSeconds = 0;
            }
        }
        // While not joined, a piece is judged by its own hidden output.
        if (!joined)
            state = lookup(RootedPath(root, entry.Output));
        if (joined)
            report.Lines.push_back({entry.Task, entry.Source, EntryState::Done, {}, state.Result->Started,
                                    state.Result->Ended, state.Result->Host});
        else
            report.Lines.push_back(EntryLine(manifest, entry, state));
        TReportLine& line = report.Lines.back();
        // A converted piece is only PieceDone until the join, so Done and AllDone count whole
        // sources.
        if (entry.Piece && !joined && line.State == EntryState::Done) {
            line.State = EntryState::PieceDone;
            line.Reason = "converted; waits for the join into " + entry.Piece->Joined;
        }
        if (line.State == EntryState::NotDone || line.State == EntryState::PieceDone)
            continue;
        const std::optional<double> started = UtcSeconds(line.Started);
        const std::optional<double> ended = UtcSeconds(line.Ended);
        // Only lines with both times parsed, which leaves out running entries, count towards the
        // span and the hosts.
        if (started && ended) {
            firstStart = std::min(firstStart, *started);
            lastEnd = std::max(lastEnd, *ended);
            report.Hosts.insert(line.Host);
        }
        if (line.State == EntryState::Done) {
            ++report.Done;
            report.DoneUs += std::max<int64_t>(0, state.Result->MediaUs);
            report.ConvertSeconds += state.Result->ConvertSeconds;
        }
    }
    // With no ended line, or a single instant, SpanSeconds stays 0 and ReportText prints the
    // throughput as not measured.
    if (lastEnd > firstStart)
        report.SpanSeconds = lastEnd - firstStart;
    return report;
}

std::string ReportText(const TManifestReport& report)
{
    std::string text = "entries: " + std::to_string(report.Entries) + ", media " + Hours(report.PlannedUs) + "\n";
    text += "done: " + std::to_string(report.Done) + ", media " + Hours(report.DoneUs) + "\n";
    // The states that are not done, each with its entries and their reasons; "running" and
    // "not done" only when there are any, as most reports have none.
    const struct {
        EntryState state;
        const char* title;
        // Failed and missing always print, even as "0"; the other sections appear only when they
        // have entries.
        bool always;
    } sections[] = {{EntryState::Running, "running", false},
                    {EntryState::Failed, "failed", true},
                    {EntryState::Missing, "missing", true},
                    {EntryState::NotDone, "not done", false},
                    {EntryState::PieceDone, "pieces waiting for the join", false}};
    for (const auto& section : sections) {
        const std::vector<TReportLine> lines = report.InState(section.state);
        if (lines.empty() && !section.always)
            continue;
        text += std::string(section.title) + ": " + std::to_string(lines.size()) + "\n";
        for (const TReportLine& line : lines)
            text += "  " + std::to_string(line.Task) + " " + line.Source +
                    (line.Reason.empty() ? std::string() : ": " + line.Reason) + "\n";
    }
    const double media = report.DoneUs / 1e6;
    // Throughput is wall-clock: 7200 media seconds done between a first start and a last end 3600
    // s apart give "2.00x".
    if (report.SpanSeconds > 0 && media > 0) {
        text += "throughput: " + Format("%.2f", media / report.SpanSeconds) + "x real time (" +
                Format("%.1f", media) + " media s in " + Format("%.1f", report.SpanSeconds) +
                " s from the first start to the last end, on " + std::to_string(report.Hosts.size()) +
                (report.Hosts.size() == 1 ? " host)\n" : " hosts)\n");
    } else {
        text += "throughput: not measured yet\n";
    }
    // This divides by the summed conversion times instead, so with tasks running in parallel it
    // can be lower than the throughput above.
    if (report.ConvertSeconds > 0 && media > 0)
        text += "per task: " + Format("%.2f", media / report.ConvertSeconds) + "x real time (" +
                Format("%.1f", media) + " media s in " + Format("%.1f", report.ConvertSeconds) +
                " s of conversion)\n";
    return text;
}


std::string ReportJson(const TManifest& manifest, const std::string& manifestPath, const TManifestReport& report)
{
    using json = nlohmann::ordered_json;
    // Every state except Done starts at 0, so each key is present; ordered_json keeps them in this
    // insertion order, and done comes from report.Done and is not counted again.
    json counts = {{"entries", report.Entries}, {"done", report.Done}};
    for (const EntryState state : {EntryState::Running, EntryState::Failed, EntryState::Missing, EntryState::NotDone,
                                   EntryState::PieceDone})
        counts[StateName(state)] = 0;
    json entries = json::array();
    for (const TReportLine& line : report.Lines) {
        if (line.State != EntryState::Done)
            counts[StateName(line.State)] = counts[StateName(line.State)].get<int>() + 1;
        entries.push_back({{"task", line.Task},
                           {"source", line.Source},
                           {"state", StateName(line.State)},
                           {"reason", line.Reason},
                           {"started", line.Started},
                           {"ended", line.Ended},
                           {"host", line.Host}});
    }
    const json document = {{"manifest", manifestPath},
                           {"id", manifest.Header.Id},
                           {"all_done", report.AllDone()},
                           {"counts", counts},
                           {"planned_media_us", report.PlannedUs},
                           {"done_media_us", report.DoneUs},
                           {"convert_seconds", report.ConvertSeconds},
                           {"span_seconds", report.SpanSeconds},
                           {"hosts", report.Hosts},
                           {"entries", entries}};
    // Compact output; invalid UTF-8, for example in paths, is replaced instead of throwing.
    return document.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace vantrel::cli
