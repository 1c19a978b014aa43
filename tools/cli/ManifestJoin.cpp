// --join: the pieces of each split source put together into its output once all are converted,
// checked, recorded as the output of the source's last piece task, and only then removed.
#include "ExitStatus.h"
#include "Manifest.h"
#include "ManifestActions.h"
#include "PieceJoin.h"
#include "TaskClaim.h"
#include "TaskResult.h"

#include "base/MainThread.h"
#include "base/PendingFile.h"
#include "base/ProgramFolder.h"
#include "conversion/FFmpegVCL.h"
#include "conversion/OutputCheck.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vantrel::cli {

namespace {

namespace fs = std::filesystem;

// JoinManifest counts outcomes by their numeric value, so this order must match its counts array
// and its summary line.
enum class JoinOutcome { Joined, AlreadyJoined, Waiting, Failed };

// -1 for a missing or unreadable file, so it cannot equal a recorded size of zero or more.
int64_t FileBytes(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// Joins one piece group. It keeps references to the manifest and the group, so it must not outlive
// them; JoinManifest uses each step as a temporary.
class TJoinStep {
public:
    TJoinStep(const TManifest& manifest, const std::string& manifestPath, const TPieceGroup& group,
              const std::string& root)
        : m_manifest(manifest), m_manifestPath(AbsolutePath(manifestPath)), m_group(group), m_root(root),
          m_entry(group.JoinEntry()), m_output(RootedPath(root, m_entry.Piece->Joined))
    {
    }

    // The steps keep the pieces until the joined output and its result are both in place. In
    // order: check the root, recognise an earlier join, wait for every piece, claim the output,
    // join into a pending file, check, commit, record, and only then remove the pieces.
    JoinOutcome Run()
    {
        if (!m_root.empty()) {
            // Only with a root: the output and every piece, with links followed, must lie under
            // it, or the whole group is refused.
            bool inside = ResolvesUnderRoot(m_root, m_output);
            for (const TManifestEntry* piece : m_group.Pieces)
                inside = inside && ResolvesUnderRoot(m_root, RootedPath(m_root, piece->Output));
            if (!inside)
                return Fail("its output or a piece lies outside the root " + m_root + "; it is refused");
        }
        // A result at the output that IsJoined accepts, together with the file's size, means an
        // earlier run got as far as recording the join.
        if (IsJoined(ReadTaskResult(m_output), FileBytes(m_output), m_manifest.Header.Id, m_group)) {
            RemovePieces();  // left behind when a join stopped right after its result was written
            return JoinOutcome::AlreadyJoined;
        }
        std::vector<TPicturePiece> pictures;
        std::optional<std::string> sound;
        double convertSeconds = 0;
        std::string started;
        for (const TManifestEntry* piece : m_group.Pieces) {
            const std::string file = RootedPath(m_root, piece->Output);
            const std::optional<TTaskResult> result = ReadTaskResult(file);
            // A piece is ready only if its result belongs to this manifest and entry, says Done,
            // and its file has the recorded size. Otherwise the whole group waits.
            if (!result || OwnerOf(*result, m_manifest.Header.Id, *piece) != ResultOwner::ThisEntry ||
                result->Status != TaskStatus::Done || FileBytes(file) != result->OutputBytes) {
                std::printf("%s: waits for task %d\n", m_entry.Piece->Joined.c_str(), piece->Task);
                return JoinOutcome::Waiting;
            }
            convertSeconds += result->ConvertSeconds;
            // Started is compared as text, which for UtcText's fixed-width form is time order, so
            // the earliest piece's start is kept.
            if (started.empty() || result->Started < started)
                started = result->Started;
            // The sound piece supplies the whole source's audio; picture pieces carry their start
            // time for JoinPieces.
            if (piece->Piece->Sound)
                sound = file;
            else
                pictures.push_back({file, piece->Piece->StartUs});
        }

        const TClaimAttempt claim = TTaskClaim::Take(m_output);
        // A claim held elsewhere counts as waiting, not failed.
        if (!claim.Claim) {
            std::printf("%s: %s\n", m_entry.Piece->Joined.c_str(), claim.Refusal.c_str());
            return JoinOutcome::Waiting;
        }
        const std::optional<TTaskResult> earlier = ReadTaskResult(m_output);
        // The output counts as ours unless OwnerOf calls its result Other. A foreign or unrecorded
        // file is replaced only when the plan asked for overwrite.
        const bool ours = earlier && OwnerOf(*earlier, m_manifest.Header.Id, m_entry) != ResultOwner::Other;
        if (fs::exists(m_output) && !ours && m_manifest.Header.IfExists != "overwrite")
            return Fail(earlier ? "the output is " + OwnerText(*earlier) + "; it is left as it is"
                                : "the output exists and no task of this manifest made it; it is left as it is");

        const auto begun = std::chrono::steady_clock::now();
        int error = 0;
        const std::unique_ptr<TPendingFile> pending = TPendingFile::Create(m_output, error);
        if (!pending)
            return Fail(m_output + ": " + std::strerror(error));
        // Joining and checking happen at the pending file's temporary path; only a passing check
        // reaches Commit.
        if (const std::string problem = JoinPieces(pictures, sound, m_output, pending->TempPath()); !problem.empty())
            return Fail(problem);
        const auto checkStart = std::chrono::steady_clock::now();
        TOutputExpectation expected;
        expected.Video = true;
        // Audio is expected only when a sound piece exists.
        expected.Audio = sound.has_value();
        expected.Duration = WholeDurationUs();
        const TOutputCheck check = CheckOutput(pending->TempPath(), expected);
        if (!check.Passed())
            return Fail("the joined output fails the check (" + OutputFaultTextEnglish(check) + "); the pieces are kept");
        const double checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStart).count();
        if (const int status = pending->Commit(); status != 0)
            return Fail(m_output + ": " + std::strerror(status));

        TTaskResult result = NewResult();
        result.Status = TaskStatus::Done;
        result.MediaUs = check.Duration;
        result.OutputBytes = FileBytes(m_output);
        result.ConvertSeconds =
            convertSeconds + std::chrono::duration<double>(checkStart - begun).count();
        result.CheckSeconds = checkSeconds;
        result.Started = started;
        result.Ended = UtcText(NowUnixSeconds());
        // The result is written before the pieces go, so a stop in between leaves an output that
        // the next run recognises before it removes the leftovers.
        if (const std::string problem = WriteTaskResult(m_output, result); !problem.empty())
            return Fail(problem + "; the pieces are kept");
        RemovePieces();
        std::printf("%s: joined from %zu pieces, %.1f s\n", m_entry.Piece->Joined.c_str(), m_group.Pieces.size(),
                    check.Duration / 1e6);
        return JoinOutcome::Joined;
    }

private:
    // The pictures end where the last piece ends.
    int64_t WholeDurationUs() const
    {
        // Searches from the back for the last picture piece. If it starts at 120,000,000 us and
        // lasts 30,500,000 us, the result is 150,500,000. Sound pieces are skipped, and an unknown
        // duration gives -1.
        for (auto it = m_group.Pieces.rbegin(); it != m_group.Pieces.rend(); ++it)
            if (!(*it)->Piece->Sound)
                return (*it)->DurationUs < 0 ? -1 : (*it)->Piece->StartUs + (*it)->DurationUs;
        return -1;
    }

    TTaskResult NewResult() const
    {
        TTaskResult result;
        result.ManifestId = m_manifest.Header.Id;
        result.ManifestPath = m_manifestPath;
        // The fingerprint and task come from the join entry, which is how the result names the
        // last piece's task.
        result.Fingerprint = SettingsFingerprint(m_entry);
        result.Task = m_entry.Task;
        result.Source = m_entry.Source;
        result.Output = m_entry.Piece->Joined;
        result.Host = HostName();
        return result;
    }

    void RemovePieces() const
    {
        // Removes each piece file and its result file; errors are ignored so that one missing file
        // does not stop the rest.
        for (const TManifestEntry* piece : m_group.Pieces) {
            const std::string file = RootedPath(m_root, piece->Output);
            std::error_code ignored;
            fs::remove(file, ignored);
            fs::remove(ResultPathFor(file), ignored);
        }
    }

    // The join's failure is recorded at the output only where the output is this manifest's to
    // write; the pieces stay for another try.
    JoinOutcome Fail(const std::string& message) const
    {
        // Prints the joined name and the message on stderr; the caller counts the outcome.
        std::fprintf(stderr, "%s: %s\n", m_entry.Piece->Joined.c_str(), message.c_str());
        return JoinOutcome::Failed;
    }

    const TManifest& m_manifest;
    const std::string m_manifestPath;
    const TPieceGroup& m_group;
    const std::string m_root;
    const TManifestEntry& m_entry;
    const std::string m_output;
};

}  // namespace

int JoinManifest(const TCliRequest& request)
{
    // An unreadable or malformed manifest is a usage error, status 2.
    const TManifestRead read = ReadManifest(request.Manifest);
    if (!read.Manifest) {
        std::fprintf(stderr, "vantrel-cli: %s\n", read.Error.c_str());
        return kUsageStatus;
    }
    const TManifest& manifest = *read.Manifest;
    // --root overrides the root stored in the header.
    const std::string root = request.Root ? AbsolutePath(*request.Root) : manifest.Header.Root;
    SetMainThread();
    TFFmpegVCL component;
    // The media libraries come from the LibAV folder beside the program and must load before any
    // group is joined.
    if (!component.LoadMediaLibraries(ProgramFolder() + "/LibAV")) {
        std::fprintf(stderr, "vantrel-cli: %s\n", component.LastErrorText().c_str());
        return kFailedStatus;
    }
    const std::map<std::string, TPieceGroup> groups = PieceGroups(manifest);
    if (groups.empty())
        return 0;  // nothing was split
    int counts[4] = {};
    // Groups are joined one after another, in the map's key order of joined outputs.
    for (const auto& [joined, group] : groups)
        ++counts[static_cast<int>(TJoinStep(manifest, request.Manifest, group, root).Run())];
    std::printf("joined %d, joined before %d, waiting for pieces %d, failed %d\n", counts[0], counts[1], counts[2],
                counts[3]);
    // Only failures make the status 1; groups still waiting leave it at 0, so a later --join can
    // finish them.
    return counts[3] ? kFailedStatus : 0;
}

}  // namespace vantrel::cli
