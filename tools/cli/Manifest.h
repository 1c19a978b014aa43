// The batch manifest: a header line and one JSON line per source file, read and written, with
// its paths relative to a shared root.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

struct TManifestHeader {
    std::string Id;                    // this manifest's identity, made at planning; results name it
    std::string Root;                  // absolute; empty when the entries hold absolute paths
    std::string IfExists = "rename";   // "rename" or "overwrite", as the plan was asked
    std::string Planned;               // when, UTC
    std::string Host;                  // where
};

// One piece of a source that is converted in pieces and joined: the pictures from a key frame to
// the next piece's, or the sound of the whole source.
struct TManifestPiece {
    std::string Joined;                // the output the pieces are joined into, stored like Output
    int Index = 0;                     // the pieces of one source are numbered from 0
    int64_t StartUs = 0;               // from the source's start, at a key frame
    int64_t EndUs = -1;                // where the next piece starts; below zero: to the end
    bool Sound = false;                // the whole source's sound instead of a span of its pictures
};

struct TManifestEntry {
    int Task = 0;                      // the entry's number, from 0, in file order
    std::string Source;                // relative to the root when the manifest has one
    std::string Output;                // likewise
    int FormatType = 0;
    std::vector<std::string> Choices;  // "BOX=ITEM" as given to --set
    std::vector<std::string> Filters;  // "hflip", "vflip", "negate"
    // The settings the choices confirmed to; a task confirms again and must arrive at the same.
    std::map<std::string, std::string> Settings;
    int64_t DurationUs = -1;           // the output's expected duration; below zero when unknown
    std::optional<TManifestPiece> Piece;  // Output is then the piece's file, hidden beside Joined
    // The source as it was planned, so that planning again can keep entries of unchanged sources;
    // below zero when unknown.
    int64_t SourceBytes = -1;
    int64_t SourceModifiedNs = -1;
};

// A short text that changes whenever the entry's format, filters or confirmed settings do: a
// result made with other settings is not this entry's.
std::string SettingsFingerprint(const TManifestEntry& entry);
// A new manifest identity: 32 random hex digits.
std::string NewManifestId();

struct TManifest {
    TManifestHeader Header;
    std::vector<TManifestEntry> Entries;
};

// The pieces of one source joined into one output, in task order; the last piece's task stands
// for the join (its result at the joined output names that task).
struct TPieceGroup {
    std::vector<const TManifestEntry*> Pieces;
    const TManifestEntry& JoinEntry() const { return *Pieces.back(); }
};
// By joined output, as the manifest stores it.
std::map<std::string, TPieceGroup> PieceGroups(const TManifest& manifest);

// One line each, without the line end. Empty when a text is not valid UTF-8, which JSON cannot
// carry.
std::string ManifestHeaderLine(const TManifestHeader& header);
std::string ManifestEntryLine(const TManifestEntry& entry);

struct TManifestRead {
    std::optional<TManifest> Manifest;
    std::string Error;  // "MANIFEST line 3: ...", when Manifest is empty
};
// Blank lines are allowed; entries must be numbered 0, 1, 2, ... in order.
TManifestRead ParseManifest(const std::string& text, const std::string& name);
TManifestRead ReadManifest(const std::string& path);
// Writes the whole manifest under a temporary name and renames it over `path`. Returns why it
// could not, or empty.
std::string WriteManifest(const std::string& path, const TManifest& manifest);

// A stored path as a path on this machine: relative paths are taken from the root.
std::string RootedPath(const std::string& root, const std::string& stored);
// The path relative to the root, or nothing when it is not under it. Both are made absolute
// and normal first; symbolic links are not followed.
std::optional<std::string> PathUnderRoot(const std::string& root, const std::string& path);
// Whether `path` lies under `root` once both are resolved: made absolute, "." and ".." taken
// out and symbolic links followed as far as the path exists.
bool ResolvesUnderRoot(const std::string& root, const std::string& path);
// An absolute, normal path: "./a/../b" from /x is "/x/b".
std::string AbsolutePath(const std::string& path);

// "2026-12-13T04:50:00.123Z" for a time, and back (seconds since 1970; nothing when malformed).
std::string UtcText(double unixSeconds);
std::optional<double> UtcSeconds(const std::string& text);
double NowUnixSeconds();
std::string HostName();

}  // namespace vantrel::cli
