// --plan: every source found, its profile confirmed and its output named as a run would name it,
// all written as a manifest; nothing is converted.
#include "ExitStatus.h"
#include "Manifest.h"
#include "ManifestActions.h"
#include "ManifestSplit.h"
#include "PlanProbe.h"
#include "ProfileChoice.h"
#include "SourceProfile.h"
#include "TaskResult.h"

#include "base/MainThread.h"
#include "base/ProgramFolder.h"
#include "conversion/OutputCheck.h"
#include "conversion/OutputNamePlan.h"
#include "profiles/EngineOptions.h"
#include "profiles/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace vantrel::cli {
namespace {

namespace fs = std::filesystem;

// One source to plan, with the absolute folder its output goes into; when Named is set and the
// source is left out of the plan, the exit status is made a failure.
struct TPlannedSource {
    std::string File;          // absolute
    std::string OutputFolder;  // absolute
    bool Named = false;        // named on the command line, not found in a folder
};

// True only for a strict descendant: "/out/a" is under "/out", but "/out" itself and "/outer/a"
// are not, because the character after the prefix must be '/'.
bool IsUnder(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The files of a folder tree in name order; hidden names (temporary outputs among them) and the
// output folder are passed over. A file at DIR/a/b.mts has its output in OUT/a.
void AddFolder(const std::string& folder, const std::string& outputFolder, std::vector<TPlannedSource>& sources)
{
    std::vector<std::string> files;
    std::error_code error;
    // Every walking step shares one error code, and any error ends the loop at its test, so a
    // failure partway leaves the files gathered up to then; unreadable folders are skipped rather
    // than failing.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // This check also writes the shared error code, so its failure ends the walk at the next
        // loop test.
        const bool directory = it->is_directory(error);
        // A hidden folder is not descended into, so nothing beneath it is planned either.
        if (!name.empty() && name.front() == '.') {
            if (directory)
                it.disable_recursion_pending();
            continue;
        }
        if (directory) {
            // The string comparison needs outputFolder to be absolute, as it is at the caller;
            // without it, outputs from an earlier run inside the scanned tree would be planned as
            // sources.
            if (path.string() == outputFolder)
                it.disable_recursion_pending();
            continue;
        }
        if (!IsUnder(path.string(), outputFolder))
            files.push_back(path.string());
    }
    // Directory iteration order is unspecified, so sorting makes the source order, and with it the
    // task numbers, repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        // Example: folder /d, output /o; /d/a/b.mts gives subfolder "a" and output folder /o/a,
        // while /d/c.mts gives "." and lexically_normal removes that element, leaving /o.
        const fs::path subfolder = fs::path(file).parent_path().lexically_relative(folder);
        sources.push_back({file, (fs::path(outputFolder) / subfolder).lexically_normal().string(), false});
    }
}

// The path as the manifest keeps it; outside the root (also through a symbolic link), an error.
std::string StoredPath(const std::string& root, const std::string& path, std::string& error)
{
    // Without a root, the manifest keeps absolute paths.
    if (root.empty())
        return path;
    // Both tests must pass: the path must lie textually under the root and must also resolve under
    // it. Otherwise `error` is set and an empty string is returned.
    if (std::optional<std::string> relative = PathUnderRoot(root, path); relative && ResolvesUnderRoot(root, path))
        return *relative;
    error = path + " is not under the root " + root;
    return {};
}

// The manifest as planned before, if any: planning again keeps its identity, so that its done
// entries stay done where their settings did not change, and its entries of unchanged sources.
std::optional<TManifest> EarlierManifest(const std::string& path)
{
    // A manifest that exists but cannot be read counts as none, so the plan gets a fresh id.
    if (FileExistsOnDisk(path))
        if (TManifestRead earlier = ReadManifest(path); earlier.Manifest)
            return std::move(earlier.Manifest);
    return std::nullopt;
}

// Probing runs on a few threads, as many as --jobs asks or one per core.
int ProbeThreads(const TCliRequest& request)
{
    // hardware_concurrency returns 0 when it cannot tell, which the clamp raises to 2; a 16-core
    // machine gets 8.
    return request.JobsGiven ? request.Jobs : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
}

std::string SecondsText(int64_t microseconds)
{
    // Negative durations mean unknown; 90500000 gives "90.5 s".
    if (microseconds < 0)
        return "unknown duration";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", microseconds / 1e6);
    return text;
}

}  // namespace

int PlanManifest(const TCliRequest& request)
{
    // The output folder comes from the request, or else from the settings file, and is made
    // absolute because it is compared as a string with absolute source paths.
    const std::string folder =
        AbsolutePath(request.OutputFolder.value_or(TSettingsFile().ConfiguredOutputFolder()));
    const std::string root = request.Root ? AbsolutePath(*request.Root) : std::string();
    if (!root.empty() && !fs::is_directory(root)) {
        std::fprintf(stderr, "vantrel-cli: the root %s is not a folder\n", root.c_str());
        return kUsageStatus;
    }
    // The profile is confirmed once, against the first file, before any folder is walked or
    // library loaded, so a bad profile or option fails fast with the usage status; Files must not
    // be empty.
    if (const TProfileOutcome check = ConfirmProfile(request, request.Files.front(), folder, nullptr); !check.Settings) {
        std::fprintf(stderr, "vantrel-cli: %s\n", check.Error.c_str());
        return kUsageStatus;
    }

    std::vector<TPlannedSource> sources;
    // Folders are walked; any other argument is planned as given, even a path that does not exist,
    // and its probe reports the trouble.
    for (const std::string& argument : request.Files) {
        const std::string path = AbsolutePath(argument);
        if (fs::is_directory(path))
            AddFolder(path, folder, sources);
        else
            sources.push_back({path, folder, true});
    }

    // The calling thread is set as the main thread, and the media libraries are loaded from the
    // program folder, before anything is probed.
    SetMainThread();
    TFFmpegVCL component;
    if (!component.LoadMediaLibraries(ProgramFolder() + "/LibAV")) {
        std::fprintf(stderr, "vantrel-cli: %s\n", component.LastErrorText().c_str());
        return kFailedStatus;
    }

    const std::optional<TManifest> earlier = EarlierManifest(request.Manifest);
    const TEarlierEntries earlierEntries(earlier ? &*earlier : nullptr, root, request);
    // Sources whose earlier entry is kept are not opened; the others are probed together first.
    std::vector<TSourceStamp> stamps;
    std::vector<const TManifestEntry*> kept;
    std::vector<TSourceToProbe> toProbe;
    std::vector<size_t> probeIndex;
    // stamps, kept and probeIndex run parallel to sources; probeIndex holds SIZE_MAX for a kept
    // entry, else the position in toProbe, and the lookup at the probes relies on ProbeSources
    // returning one result per item, in that order.
    for (const TPlannedSource& source : sources) {
        std::string error;
        const std::string stored = StoredPath(root, source.File, error);
        stamps.push_back(SourceStampOf(source.File));
        // A source outside the root gets no earlier entry and is probed like a new one, then
        // refused below.
        kept.push_back(error.empty() ? earlierEntries.Find(stored, stamps.back(), source.OutputFolder) : nullptr);
        probeIndex.push_back(kept.back() ? SIZE_MAX : toProbe.size());
        if (!kept.back())
            toProbe.push_back({source.File, source.OutputFolder});
    }
    std::vector<TProbedSource> probes = ProbeSources(request, toProbe, ProbeThreads(request));
    size_t keptCount = 0;

    TManifest manifest;
    // The earlier id is kept so that done results stamped with it still count as this manifest's
    // own.
    manifest.Header = {earlier ? earlier->Header.Id : NewManifestId(), root, request.IfExists == IfOutputExists::Overwrite ? "overwrite" : "rename",
                       UtcText(NowUnixSeconds()), HostName()};
    // Every source is registered before any output is claimed or reserved in the loop below.
    TOutputNamePlan names(request.IfExists);
    for (const TPlannedSource& source : sources)
        names.AddSource(source.File);
    bool namedFileLeftOut = false;
    for (size_t index = 0; index < sources.size(); ++index) {
        const TPlannedSource& source = sources[index];
        // A kept entry is reused only if its earlier output can still be claimed; otherwise the
        // source is probed alone now and planned afresh.
        if (const TManifestEntry* earlierEntry = kept[index]) {
            const std::string output = RootedPath(root, earlierEntry->Output);
            if (names.Claim(output)) {
                TManifestEntry entry = *earlierEntry;
                // Only the task number changes: it becomes the entry's position, so tasks stay
                // numbered 0 to n-1.
                entry.Task = static_cast<int>(manifest.Entries.size());
                std::printf("%d  %s -> %s  (%s, unchanged since the last plan)\n", entry.Task, source.File.c_str(),
                            output.c_str(), SecondsText(entry.DurationUs).c_str());
                manifest.Entries.push_back(std::move(entry));
                ++keptCount;
                continue;
            }
            // Appending may reallocate probes, which is harmless because the reference into it is
            // taken only afterwards.
            probes.push_back(ProbeSources(request, {{source.File, source.OutputFolder}}, 1).front());
            probeIndex[index] = probes.size() - 1;
        }
        const TProbedSource& probed = probes[probeIndex[index]];
        const TPreparedSource& prepared = probed.Prepared;
        if (!prepared.Settings) {
            std::fprintf(stderr, "not planned: %s: %s\n", source.File.c_str(), prepared.Error.c_str());
            // Only sources named on the command line make the exit status fail; files found in
            // folders are just reported.
            namedFileLeftOut = namedFileLeftOut || source.Named;
            continue;
        }
        std::string error;
        const std::string storedSource = StoredPath(root, source.File, error);
        if (!error.empty()) {
            std::fprintf(stderr, "not planned: %s: it lies outside the root %s\n", source.File.c_str(), root.c_str());
            namedFileLeftOut = namedFileLeftOut || source.Named;
            continue;
        }
        // The run's plan of names, where a file on disk counts as there before the run unless a
        // task of an earlier plan made it from this very source: that output keeps its name, so
        // planning again resumes instead of renaming.
        const auto existing = [&](const std::string& path) {
            if (!FileExistsOnDisk(path))
                return false;
            const std::optional<TTaskResult> result = ReadTaskResult(path);
            return !(result && result->ManifestId == manifest.Header.Id && result->Source == storedSource);
        };
        // BatchOutputPath gives the output name a run would use, from the profile's output file;
        // Reserve may then choose another according to IfExists.
        const std::string planned = BatchOutputPath(source.OutputFolder, source.File, prepared.Settings->OutputFile);
        const TOutputChoice output = names.Reserve(planned, source.File, existing);
        // An output outside the root ends the whole plan with the usage status and writes no
        // manifest, unlike a source outside it, which is only skipped.
        const std::string storedOutput = StoredPath(root, output.Path, error);
        if (!error.empty()) {
            std::fprintf(stderr, "vantrel-cli: %s\n", error.c_str());
            return kUsageStatus;
        }
        if (const std::string notice = OutputChoiceNotice(source.File, output); !notice.empty())
            std::printf("%s\n", notice.c_str());

        TManifestEntry entry;
        // Task is the entry's position; pieces count on from it, so numbers stay consecutive after
        // a split.
        entry.Task = static_cast<int>(manifest.Entries.size());
        entry.Source = storedSource;
        entry.Output = storedOutput;
        entry.FormatType = request.FormatType;
        entry.Choices = ChoiceTexts(request);
        entry.Filters = FilterNames(request);
        entry.Settings = SettingsFields(*prepared.Settings);
        const TOutputExpectation& expected = probed.Expected;
        entry.DurationUs = expected.Duration;
        // The source's size and modification time are stored so that the next plan can tell an
        // unchanged source.
        entry.SourceBytes = stamps[index].Bytes;
        entry.SourceModifiedNs = stamps[index].ModifiedNs;
        std::printf("%d  %s -> %s  (%s)\n", entry.Task, source.File.c_str(), output.Path.c_str(),
                    SecondsText(entry.DurationUs).c_str());
        std::string notice;
        // SplitIfLong returns either this entry alone or its pieces followed by any sound entry.
        for (TManifestEntry& piece :
             SplitIfLong(entry, source.File, request.SplitSeconds, expected.Video, expected.Audio, notice)) {
            if (piece.Piece)
                std::printf("  %d  piece %s\n", piece.Task, piece.Output.c_str());
            manifest.Entries.push_back(std::move(piece));
        }
        if (!notice.empty())
            std::printf("  %s\n", notice.c_str());
    }

    // With nothing to plan, the manifest file on disk is left as it was.
    if (manifest.Entries.empty()) {
        std::fprintf(stderr, "vantrel-cli: no file to plan; %s is not written\n", request.Manifest.c_str());
        return kFailedStatus;
    }
    if (const std::string error = WriteManifest(request.Manifest, manifest); !error.empty()) {
        std::fprintf(stderr, "vantrel-cli: %s\n", error.c_str());
        return kFailedStatus;
    }
    // Entries is not empty here, so size() - 1 cannot wrap.
    std::printf("%zu entries planned in %s (tasks 0-%zu)", manifest.Entries.size(), request.Manifest.c_str(),
                manifest.Entries.size() - 1);
    if (keptCount)
        std::printf("; %zu kept from the last plan, their sources unchanged", keptCount);
    std::printf("\n");
    // The manifest is written even when a named file was left out, but the status still reports
    // failure.
    return namedFileLeftOut ? kFailedStatus : 0;
}

}  // namespace vantrel::cli
