// Texts made from library values: error texts, media type and codec names, durations, sizes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <string>

namespace vantrel {

// name + ": " + the text for a library error code.
std::string ErrorText(const std::string& name, int errorCode);
// The text for a library error code alone: the classic texts for the classic conditions, the
// system's or the libraries' own text for any other code ("File too large", and "Operation not
// permitted" for -1), and "Error number %d occurred" only for codes that have no text.
std::string ErrorCodeText(int errorCode);

// 0 "Video", 1 "Audio", 2 "Data", 3 "Subtitle", 4 "Attachment", else "Unknown".
std::string MediaTypeName(int mediaType);

// "name(long name)" of the encoder or decoder for the codec, or a tag-based fall-back.
std::string CodecName(AVCodecID id, uint32_t codecTag, bool encoder);
std::string CodecName(const AVCodecContext* context, bool encoder);
std::string CodecName(const AVCodecParameters* parameters, bool encoder);

// "%.2d:%.2d:%.2d.%.3d" of microseconds, or "N/A" for AV_NOPTS_VALUE.
std::string DurationText(int64_t microseconds);

// "%.2f GB", "%.2f MB", "%.2f KB" or "%d Byte".
std::string SizeText(int64_t bytes);

}  // namespace vantrel
