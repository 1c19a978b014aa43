/*
 * Reads, writes and judges the per-task result files kept beside each output. TaskResultLine and
 * ParseTaskResult convert between a TTaskResult and one JSON line. WriteTaskResult and
 * ReadTaskResult store that line under the name ResultPathFor derives. OwnerOf and IsJoined decide
 * whether a stored result belongs to a given manifest entry and whether it finished that entry's
 * work.
 */
#include "TaskResult.h"

#include "base/NameHash.h"

#include "TextFiles.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vantrel::cli {
namespace {

using json = nlohmann::ordered_json;

// The statuses ParseTaskResult accepts, matched through StatusName.
constexpr TaskStatus kStatuses[] = {TaskStatus::Running, TaskStatus::Done, TaskStatus::Failed};

// A missing key or a value of the wrong type gives false and leaves `into` as it was.
template <typename T>
bool Take(const json& object, const char* key, T& into)
{
    const auto it = object.find(key);
    if (it == object.end())
        return false;
    try {
        into = it->get<T>();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

}  // namespace

ResultOwner OwnerOf(const TTaskResult& result, const std::string& manifestId, const TManifestEntry& entry)
{
    // A different manifest or source means the result belongs to another entry. The same manifest
    // and source with a different task number or settings fingerprint means the same source under
    // other settings.
    if (result.ManifestId != manifestId || result.Source != entry.Source)
        return ResultOwner::Other;
    if (result.Task != entry.Task || result.Fingerprint != SettingsFingerprint(entry))
        return ResultOwner::OtherSettings;
    return ResultOwner::ThisEntry;
}

bool IsJoined(const std::optional<TTaskResult>& result, int64_t outputBytes, const std::string& manifestId,
              const TPieceGroup& group)
{
    // Counts only a done result owned by the group's join entry, and only when outputBytes equals
    // the recorded OutputBytes; a negative outputBytes never matches.
    return result && OwnerOf(*result, manifestId, group.JoinEntry()) == ResultOwner::ThisEntry &&
           result->Status == TaskStatus::Done && outputBytes >= 0 && outputBytes == result->OutputBytes;
}

std::string OwnerText(const TTaskResult& result)
{
    const std::string manifest = result.ManifestPath.empty() ? "a manifest without an identity"
                                                             : result.ManifestPath + " (id " + result.ManifestId + ")";
    return "task " + std::to_string(result.Task) + " of " + manifest + ", source " + result.Source;
}

std::string ResultPathFor(const std::string& output)
{
    constexpr std::string_view kSuffix = ".result.json";
    const size_t nameStart = output.rfind('/') + 1;  // 0 without a folder
    const std::string_view name = std::string_view(output).substr(nameStart);
    if (name.size() + kSuffix.size() <= NAME_MAX)
        return output + std::string(kSuffix);
    // A hash of the whole name tells apart long names that begin alike.
    const std::string digits = NameHash(name);
    // With NAME_MAX at 255 the name keeps 226 bytes, then "~", 16 hash digits and the 12-byte
    // suffix, 255 bytes in all.
    size_t keep = NAME_MAX - kSuffix.size() - 1 - 16;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // not inside a UTF-8 character
    return output.substr(0, nameStart + keep) + "~" + digits + std::string(kSuffix);
}

const char* StatusName(TaskStatus status)
{
    switch (status) {
    case TaskStatus::Running: return "running";
    case TaskStatus::Done: return "done";
    case TaskStatus::Failed: return "failed";
    }
    // Reached only for a value outside the enum.
    return "failed";
}

std::string TaskResultLine(const TTaskResult& result)
{
    // ordered_json keeps the keys in the order they are set here.
    json line = json::object();
    line["manifest"] = result.ManifestId;
    line["manifest_path"] = result.ManifestPath;
    line["fingerprint"] = result.Fingerprint;
    line["task"] = result.Task;
    line["status"] = StatusName(result.Status);
    line["message"] = result.Message;
    line["source"] = result.Source;
    line["output"] = result.Output;
    line["media_us"] = result.MediaUs;
    line["output_bytes"] = result.OutputBytes;
    line["convert_seconds"] = result.ConvertSeconds;
    line["check_seconds"] = result.CheckSeconds;
    line["started"] = result.Started;
    line["ended"] = result.Ended;
    line["host"] = result.Host;
    // The texts are for reading only (results are found by the manifest's output path), so a
    // byte that is not UTF-8, in a library's message say, is replaced rather than losing the result.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<TTaskResult> ParseTaskResult(const std::string& text)
{
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    TTaskResult result;
    std::string status;
    // Each of these fields must be present with the right type, or the whole text is refused.
    const bool complete = Take(object, "task", result.Task) && Take(object, "status", status) &&
                          Take(object, "message", result.Message) && Take(object, "source", result.Source) &&
                          Take(object, "output", result.Output) && Take(object, "media_us", result.MediaUs) &&
                          Take(object, "output_bytes", result.OutputBytes) &&
                          Take(object, "convert_seconds", result.ConvertSeconds) &&
                          Take(object, "check_seconds", result.CheckSeconds) &&
                          Take(object, "started", result.Started) && Take(object, "ended", result.Ended) &&
                          Take(object, "host", result.Host);
    if (!complete)
        return std::nullopt;
    // Results of older versions name no manifest: they are nobody's.
    Take(object, "manifest", result.ManifestId);
    Take(object, "manifest_path", result.ManifestPath);
    Take(object, "fingerprint", result.Fingerprint);
    // An unknown status text refuses the result instead of mapping it to any status.
    for (const TaskStatus known : kStatuses)
        if (status == StatusName(known)) {
            result.Status = known;
            return result;
        }
    return std::nullopt;
}

std::string WriteTaskResult(const std::string& output, const TTaskResult& result)
{
    // One JSON line followed by a newline.
    return WriteTextFile(ResultPathFor(output), TaskResultLine(result) + "\n");
}

std::optional<TTaskResult> ReadTaskResult(const std::string& output)
{
    const std::optional<std::string> text = ReadTextFile(ResultPathFor(output));
    // A missing or unreadable file and a text that does not parse both give nothing.
    return text ? ParseTaskResult(*text) : std::nullopt;
}

}  // namespace vantrel::cli
