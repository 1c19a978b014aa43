/*
 * Turns library values into display text: error codes, media type numbers, codec names with a tag
 * fall-back, microsecond durations and byte counts. Each function is independent and keeps no
 * state; Trim only serves CodecName, and the two CodecName overloads pass their codec id and tag
 * to the first one.
 */
#include "media/FFUtils.h"

#include "base/Format.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace vantrel {
namespace {

// Strips spaces, tabs, CR and LF from both ends; an empty or all-whitespace input gives an empty
// view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string ErrorCodeText(int errorCode)
{
    switch (errorCode) {
    case AVERROR_PATCHWELCOME:
        return "Not yet implemented in FFmpeg";
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR(EPROTONOSUPPORT):
        return "Unsupported network protocol";
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR(EILSEQ):
        return "Unknown format";
    case AVERROR(EDOM):
        return "Number syntax expected in filename";
    case AVERROR_EOF:
        return "End of file";
    case AVERROR_INVALIDDATA:
    case AVERROR(EINVAL):
        return "Invalid data found when processing input";
    case AVERROR(ENOMEM):
        return "Not enough memory";
    case AVERROR(EIO):
        return "I/O error";
    case AVERROR(ENOENT):
        return "No such file or directory";
    default: {
        // Codes that wrap a system error (AVERROR(errno)) and the libraries' own codes have a
        // text of their own: "File too large", "Permission denied", "Encoder not found".
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        // Only negative codes are looked up, and av_strerror must report success with a non-empty
        // text; anything else falls through to the numeric form.
        if (errorCode < 0 && av_strerror(errorCode, text, sizeof text) == 0 && text[0])
            return text;
        return Format("Error number %d occurred", errorCode);
    }
    }
}

std::string ErrorText(const std::string& name, int errorCode)
{
    return name + ": " + ErrorCodeText(errorCode);
}

std::string MediaTypeName(int mediaType)
{
    static const char* const kNames[] = {"Video", "Audio", "Data", "Subtitle", "Attachment"};
    // The bound 5 is the length of kNames, so each index from 0 to 4 has a name.
    if (mediaType >= 0 && mediaType < 5)
        return kNames[mediaType];
    return "Unknown";
}

std::string CodecName(AVCodecID id, uint32_t codecTag, bool encoder)
{
    const AVCodec* codec = encoder ? avcodec_find_encoder(id) : avcodec_find_decoder(id);
    if (codec) {
        // A null long name counts as empty, so the codec's short name is returned alone.
        const std::string_view longName = Trim(codec->long_name ? codec->long_name : "");
        if (longName.empty())
            return codec->name;
        return std::string(codec->name) + "(" + std::string(longName) + ")";
    }
    if (id == AV_CODEC_ID_MPEG2TS)
        return "mpeg2ts";
    // The tag's bytes are taken least significant first: 0x31637661 gives 'a', 'v', 'c', '1'.
    const char bytes[4] = {static_cast<char>(codecTag & 0xFF), static_cast<char>((codecTag >> 8) & 0xFF),
                           static_cast<char>((codecTag >> 16) & 0xFF), static_cast<char>((codecTag >> 24) & 0xFF)};
    bool printable = true;
    // Every byte must be printable ASCII (32 to 126); one control or high byte selects the bare
    // hex form.
    for (char c : bytes)
        printable = printable && c >= 32 && c <= 126;
    if (printable)
        return Format("%c%c%c%c / 0x%04X", bytes[0], bytes[1], bytes[2], bytes[3], codecTag);
    return Format("0x%04x", codecTag);
}

std::string CodecName(const AVCodecContext* context, bool encoder)
{
    return CodecName(context->codec_id, context->codec_tag, encoder);
}

std::string CodecName(const AVCodecParameters* parameters, bool encoder)
{
    return CodecName(parameters->codec_id, parameters->codec_tag, encoder);
}

std::string DurationText(int64_t t)
{
    if (t == AV_NOPTS_VALUE)
        return "N/A";
    // For 3723500000 microseconds, seconds is 3723, which prints as 01:02:03.500.
    const int64_t seconds = t / 1000000;
    return Format("%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(seconds / 60 / 60),
                  static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>((t % 1000000) * 1000 / 1000000));
}

std::string SizeText(int64_t n)
{
    // The comparisons are strict, so exactly 1024 prints "1024 Byte" and 1536 prints "1.50 KB".
    if (n > 1073741824)
        return Format("%.2f GB", n / 1073741824.0);
    if (n > 1048576)
        return Format("%.2f MB", n / 1048576.0);
    if (n > 1024)
        return Format("%.2f KB", n / 1024.0);
    return Format("%lld Byte", static_cast<long long>(n));
}

}  // namespace vantrel
