// The result of one manifest task, kept beside its output as OUTPUT.result.json.
#pragma once

#include "Manifest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::cli {

enum class TaskStatus {
    Running,  // written when the conversion starts; stays when the task never ends
    Done,     // converted, and the output passed the check
    Failed,   // with the reason in Message; also for a stopped task
};

struct TTaskResult {
    std::string ManifestId;     // the identity in the header of the manifest the task ran from
    std::string ManifestPath;   // that manifest's path on the task's machine, for people
    std::string Fingerprint;    // SettingsFingerprint of the entry the task converted
    int Task = -1;
    std::string Source;         // as the manifest names it
    std::string Output;         // likewise
    TaskStatus Status = TaskStatus::Running;
    std::string Message;
    int64_t MediaUs = -1;       // the output's duration as the check read it
    double ConvertSeconds = 0;  // wall time of the conversion
    double CheckSeconds = 0;    // wall time of the output check
    std::string Started;        // UTC, as UtcText writes it
    std::string Ended;          // empty while running
    std::string Host;
    int64_t OutputBytes = -1;   // the output's size when it was checked
};

// How a result found at an entry's output stands to that entry.
enum class ResultOwner {
    ThisEntry,      // this manifest, this task number and source, these settings
    OtherSettings,  // this manifest and source, but planned with other settings or another number
    Other,          // another manifest's, or another source's
};
ResultOwner OwnerOf(const TTaskResult& result, const std::string& manifestId, const TManifestEntry& entry);
// Whether the output of a split source is joined: its result is that of the group's join entry,
// done, and the output (`outputBytes`, below zero when absent) is as it was checked.
bool IsJoined(const std::optional<TTaskResult>& result, int64_t outputBytes, const std::string& manifestId,
              const TPieceGroup& group);
// "task 0 of /shared/camA.jsonl (source camA/00001.MTS)": whose file an output is.
std::string OwnerText(const TTaskResult& result);

// Where the result of `output` lies, for writing and finding alike: OUTPUT.result.json; for an
// output whose name leaves too little room for the suffix within the longest file name (NAME_MAX
// bytes), the name's first bytes (whole characters), "~", 16 hex digits that stand for the whole
// name, and ".result.json".
std::string ResultPathFor(const std::string& output);
const char* StatusName(TaskStatus status);

// One JSON line without its line end; bytes that are not UTF-8 become U+FFFD.
std::string TaskResultLine(const TTaskResult& result);
std::optional<TTaskResult> ParseTaskResult(const std::string& text);

// Written beside `output` (this machine's path of the entry's output) under a temporary name
// and renamed; returns why it failed, or empty.
std::string WriteTaskResult(const std::string& output, const TTaskResult& result);
// Nothing when there is no result file beside the output or it cannot be read.
std::optional<TTaskResult> ReadTaskResult(const std::string& output);

}  // namespace vantrel::cli
