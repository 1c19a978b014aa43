/*
 * Scans a probed input's streams and reports each video or audio stream that is not already set to
 * be discarded entirely but lacks something its codec parameters must give. Each reported stream
 * carries its index, the reason for the first missing item, and whether its codec id at least was
 * known.
 */
#include "engine/UnusableStreams.h"

namespace vantrel {
namespace {

// What the stream lacks, or null.
const char* MissingParameter(const AVCodecParameters& parameters)
{
    // The checks run in order and the first failure is the reason, so a stream with neither codec
    // id nor size reports only "unknown codec".
    if (parameters.codec_id == AV_CODEC_ID_NONE)
        return "unknown codec";
    if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && (parameters.width <= 0 || parameters.height <= 0))
        return "unspecified size";
    if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
        if (parameters.sample_rate <= 0)
            return "unspecified sample rate";
        if (parameters.ch_layout.nb_channels <= 0)
            return "unspecified number of channels";
    }
    return nullptr;
}

}  // namespace

std::vector<UnusableStream> UnusableStreams(const AVFormatContext& context)
{
    std::vector<UnusableStream> unusable;
    for (unsigned s = 0; s < context.nb_streams; ++s) {
        const AVStream* stream = context.streams[s];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || stream->discard == AVDISCARD_ALL)
            continue;
        // codecKnown is false only for "unknown codec"; a stream that lacks only a size, rate or
        // channel count has a known codec.
        if (const char* missing = MissingParameter(*stream->codecpar))
            unusable.push_back({static_cast<int>(s), missing, stream->codecpar->codec_id != AV_CODEC_ID_NONE});
    }
    return unusable;
}

}  // namespace vantrel
