/*
 * Looks up an encoder or decoder by name and checks that it fits the media type and the
 * strictness, returning a result with either the codec or the error text to show.
 */
#include "engine/CodecLookup.h"

namespace vantrel {

CodecLookupResult FindCodecByName(const std::string& name, AVMediaType type, bool encoder, int strictness)
{
    CodecLookupResult result;
    // With no name there is nothing to check: the result is ok with id AV_CODEC_ID_NONE and a null
    // codec.
    if (name.empty()) {
        result.ok = true;
        return result;
    }
    const std::string kind = encoder ? "encoder" : "decoder";
    const AVCodec* codec = encoder ? avcodec_find_encoder_by_name(name.c_str())
                                   : avcodec_find_decoder_by_name(name.c_str());
    if (!codec) {
        result.error = "Unknown " + kind + " '" + name + "'";
        return result;
    }
    if (codec->type != type) {
        result.error = "Invalid " + kind + " type '" + name + "'";
        return result;
    }
    // An experimental codec is refused unless strictness is at or below
    // FF_COMPLIANCE_EXPERIMENTAL.
    if ((codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) && strictness > FF_COMPLIANCE_EXPERIMENTAL) {
        result.error = kind + " '" + codec->name +
                       "' is experimental and might produce bad results.\r\n"
                       "Add '-strict experimental' if you want to use it.";
        // The default codec for the same id is suggested only when it is not experimental itself.
        const AVCodec* fallback = encoder ? avcodec_find_encoder(codec->id) : avcodec_find_decoder(codec->id);
        if (fallback && !(fallback->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
            result.error += "\r\nOr use the non experimental " + kind + " '" + fallback->name + "'.";
        return result;
    }
    result.ok = true;
    result.id = codec->id;
    result.codec = codec;
    return result;
}

}  // namespace vantrel
