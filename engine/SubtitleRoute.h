// How a subtitle stream reaches an output container: copied where the container takes it,
// otherwise encoded with the container's own subtitle codec where that can be made from it
// (text from text, pictures from pictures), otherwise left out.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace vantrel {

enum class SubtitleRoute { Copy, Encode, LeaveOut };

struct SubtitlePlan {
    SubtitleRoute route = SubtitleRoute::LeaveOut;
    AVCodecID encoder = AV_CODEC_ID_NONE;  // Encode: the codec to encode with
    std::string reason;                    // LeaveOut: why, in words for the log
};

// The plan for a subtitle stream of codec `source` in an output of `format`. With `copyAsked`
// (the user asked for stream copy) the stream is copied or left out, never re-encoded.
SubtitlePlan PlanSubtitle(const AVOutputFormat& format, AVCodecID source, bool copyAsked);

}  // namespace vantrel
