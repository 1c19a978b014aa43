/*
 * Splits a long source into pieces that start at key frames. SplitIfLong asks KeyFrameTimes for
 * the video's key frame times, PieceStarts picks the cut points, and PieceEntries turns them into
 * manifest entries in place of the whole one. When splitting cannot happen, SplitIfLong falls back
 * to the whole entry and explains why in the notice. ApplyPiece is used when a piece's task runs
 * and narrows the job options to the piece's span, or to the sound alone.
 */
#include "ManifestSplit.h"

#include "media/OpenMedia.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vantrel::cli {

std::vector<int64_t> KeyFrameTimes(const std::string& source, std::string& why)
{
    AVInputContextPtr input = OpenMediaFile(source, why);
    if (!input)
        return {};
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        why = "it has no video to cut at key frames";
        return {};
    }
    // Only the flags and times of the video packets are needed.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = static_cast<int>(i) == video ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVRational timeBase = input->streams[video]->time_base;
    // Times are taken from the container's start, or from 0 when it has none.
    const int64_t start = input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time;
    std::vector<int64_t> times;
    AVPacketPtr packet(av_packet_alloc());
    if (!packet) {
        why = "out of memory";
        return {};
    }
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Without a presentation time, the decoding time is used; a packet with neither is
        // skipped.
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY) && stamp != AV_NOPTS_VALUE)
            times.push_back(av_rescale_q(stamp, timeBase, AV_TIME_BASE_Q) - start);
        av_packet_unref(packet.get());
    }
    // Packets come in decoding order, which need not be presentation order, so the times are
    // sorted and duplicates removed.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.empty())
        why = "no key frame found in its video";
    return times;
}

// Example in seconds: key frames 0, 4, 12, 23 with pieceUs 10 and duration 24 give {0, 12}. The
// key frame at 23 is kept out because only 1 s would remain, less than 10/5. With duration 25 it
// would be added.
std::vector<int64_t> PieceStarts(const std::vector<int64_t>& keyFrames, int64_t pieceUs, int64_t durationUs)
{
    std::vector<int64_t> starts{0};
    for (const int64_t time : keyFrames)
        // A last piece shorter than a fifth of the others is left to the one before.
        if (time >= starts.back() + pieceUs && (durationUs < 0 || durationUs - time >= pieceUs / 5))
            starts.push_back(time);
    return starts;
}

namespace {

// "out/a.mkv" piece 3 is "out/.a.mkv.part003.mkv", its sound "out/.a.mkv.sound.mkv": hidden, and
// with the output's extension, so that they are of its container.
std::string PieceOutput(const std::string& joined, const std::string& part)
{
    const std::filesystem::path path(joined);
    const std::string name = "." + path.filename().string() + "." + part + path.extension().string();
    return (path.parent_path() / name).string();
}

}  // namespace

std::vector<TManifestEntry> PieceEntries(const TManifestEntry& whole, const std::vector<int64_t>& starts,
                                         bool withSound)
{
    std::vector<TManifestEntry> entries;
    for (size_t i = 0; i < starts.size(); ++i) {
        TManifestEntry entry = whole;
        // The last piece has end -1, meaning to the source's end; its duration is the whole
        // duration minus its start, floored at 0, or the whole's duration when that is unknown.
        const int64_t end = i + 1 < starts.size() ? starts[i + 1] : -1;
        char part[32];
        std::snprintf(part, sizeof part, "part%03zu", i);
        entry.Task = whole.Task + static_cast<int>(i);
        entry.Output = PieceOutput(whole.Output, part);
        // Each piece records the joined output it belongs to, its index, its span and that it is
        // pictures.
        entry.Piece = TManifestPiece{whole.Output, static_cast<int>(i), starts[i], end, false};
        if (end >= 0)
            entry.DurationUs = end - starts[i];
        else if (whole.DurationUs >= 0)
            entry.DurationUs = std::max<int64_t>(0, whole.DurationUs - starts[i]);
        entries.push_back(std::move(entry));
    }
    if (withSound) {
        TManifestEntry entry = whole;
        // The sound entry comes after the pictures, with the next index and a span from 0 to the
        // end; it keeps the whole's duration, which BuildReport leaves out of the planned total.
        entry.Task = whole.Task + static_cast<int>(starts.size());
        entry.Output = PieceOutput(whole.Output, "sound");
        entry.Piece = TManifestPiece{whole.Output, static_cast<int>(starts.size()), 0, -1, true};
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TManifestEntry> SplitIfLong(const TManifestEntry& whole, const std::string& sourceFile, int splitSeconds,
                                        bool video, bool sound, std::string& notice)
{
    // Multiplying as int64_t keeps large second counts from overflowing int.
    const int64_t pieceUs = int64_t{splitSeconds} * 1000000;
    // Only sources longer than one piece are split; a duration that is unknown (negative) is never
    // above pieceUs.
    if (splitSeconds <= 0 || !video || whole.DurationUs <= pieceUs)
        return {whole};
    std::string why;
    const std::vector<int64_t> keyFrames = KeyFrameTimes(sourceFile, why);
    if (keyFrames.empty()) {
        notice = "planned whole, not in pieces: " + why;
        return {whole};
    }
    const std::vector<int64_t> starts = PieceStarts(keyFrames, pieceUs, whole.DurationUs);
    // Fewer than two starts means a single piece, so the whole entry is kept.
    if (starts.size() < 2) {
        notice = "planned whole, not in pieces: its key frames are too far apart";
        return {whole};
    }
    return PieceEntries(whole, starts, sound);
}

void ApplyPiece(const TManifestPiece& piece, TJobOptions& options)
{
    // Every piece, sound included, is converted without subtitles.
    options.Output.SubtitleDisable = true;
    if (piece.Sound) {
        options.Output.VideoDisable = true;
        return;
    }
    // The pictures keep their sound, which the join leaves out: an output moves its pictures by
    // its sound encoder's delay, and each piece so moves them as the whole conversion does.
    if (piece.StartUs > 0)
        options.Input.StartTime = piece.StartUs;
    if (piece.EndUs >= 0)
        options.Output.RecordingTime = piece.EndUs - piece.StartUs;
}

}  // namespace vantrel::cli
