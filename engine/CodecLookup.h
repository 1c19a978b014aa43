// Finding an encoder or decoder by name, with the texts a failed lookup leaves.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>

namespace vantrel {

struct CodecLookupResult {
    bool ok = false;
    AVCodecID id = AV_CODEC_ID_NONE;
    const AVCodec* codec = nullptr;  // null when no name was given
    std::string error;               // set when !ok
};

// An empty name succeeds with id 0 (the format chooses).
CodecLookupResult FindCodecByName(const std::string& name, AVMediaType type, bool encoder, int strictness);

}  // namespace vantrel
