// The video and audio encoder labels of the settings dialog and the engine values each one stands for.
#pragma once

#include <string_view>

namespace vantrel {

// Short codes of the video encoder labels, as the per-format table names them.
enum class VideoEncoderCode {
    D5, DX, M4, M4N, X1, X2, MJ, H264, H263, FLASH, FLV, RM1, RM2, QT, MPG, WMV, ASF,
    PDVD, NDVD, PSVCD, NSVCD, PVCD, NVCD, NOV,
};

struct TVideoEncoderLabel {
    VideoEncoderCode Code;
    std::string_view Label;
    std::string_view Codec;         // engine video encoder; empty = the container's default
    std::string_view Tag;           // FourCC to write, or empty
    std::string_view OutputFormat;  // container forced by this encoder, or empty
    std::string_view DiscTarget;    // disc preset "dvd", "svcd" or "vcd", or empty
    std::string_view TvStandard;    // "PAL" or "NTSC" with a disc preset
};

// Short codes of the audio encoder labels.
enum class AudioEncoderCode { MP3, FLAC, AAC, AC3, AUTO, WMVA, WMA, WAVE, OGG, RMA, MP2, AMR, ASF1, ASF2 };

struct TAudioEncoderLabel {
    AudioEncoderCode Code;
    std::string_view Label;
    std::string_view Codec;  // engine audio encoder, "AUTO", or empty = the container's default
};

const TVideoEncoderLabel& VideoEncoderLabel(VideoEncoderCode code);
const TAudioEncoderLabel& AudioEncoderLabel(AudioEncoderCode code);

// Exact, byte-for-byte lookups by label text; nullptr for any other text.
const TVideoEncoderLabel* FindVideoEncoderLabel(std::string_view label);
const TAudioEncoderLabel* FindAudioEncoderLabel(std::string_view label);

}  // namespace vantrel
