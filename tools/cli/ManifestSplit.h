// Cutting a long source into pieces that start at its key frames, each converted on its own and
// joined afterwards: the pieces' bounds, their manifest entries and their job options.
#pragma once

#include "Manifest.h"

#include "profiles/EngineOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::cli {

// The times of the key frames of the source's main video stream, in microseconds from the
// source's start, read from its packets in order; empty, with the reason in `why`, when the
// source cannot be read or has no video.
std::vector<int64_t> KeyFrameTimes(const std::string& source, std::string& why);

// Where the pieces start: at 0, then at the first key frame at least `pieceUs` after the start
// of the piece before. A source shorter than two pieces gets one.
std::vector<int64_t> PieceStarts(const std::vector<int64_t>& keyFrames, int64_t pieceUs, int64_t durationUs);

// The entries that take the place of `whole`: one per span of pictures, and one for the sound
// of the whole source when `withSound`. Task numbers count on from whole.Task; the pieces'
// outputs are hidden files beside whole.Output.
std::vector<TManifestEntry> PieceEntries(const TManifestEntry& whole, const std::vector<int64_t>& starts,
                                         bool withSound);

// What --plan --split writes for one source: the whole entry when the source lasts no longer
// than `splitSeconds` (or splitting is off, or it has no video), else its pieces; why a source
// that should be split is not goes to `notice`.
std::vector<TManifestEntry> SplitIfLong(const TManifestEntry& whole, const std::string& sourceFile, int splitSeconds,
                                        bool video, bool sound, std::string& notice);

// A piece's job: its span of the pictures, or the whole sound alone; no subtitles.
void ApplyPiece(const TManifestPiece& piece, TJobOptions& options);

}  // namespace vantrel::cli
