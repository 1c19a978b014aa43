#include "profiles/EncoderLabels.h"

#include <algorithm>
#include <iterator>

namespace vantrel {
namespace {

using enum VideoEncoderCode;

// In code order, so that a code indexes its row.
constexpr TVideoEncoderLabel kVideoEncoders[] = {
    {D5, "Divx 5 视频压缩器", "mpeg4", "DX50", "", "", ""},
    {DX, "Divx 视频压缩器", "msmpeg4", "", "", "", ""},
    {M4, "MPEG4 视频压缩器", "mpeg4", "", "", "", ""},
    {M4N, "MPEG4视频压缩器", "mpeg4", "", "", "", ""},
    {X1, "XviD 视频压缩器1", "mpeg4", "XVID", "", "", ""},
    {X2, "XviD 视频压缩器2", "libxvid", "", "", "", ""},
    {MJ, "Mjpeg 视频压缩器", "mjpeg", "", "", "", ""},
    {H264, "H264/AVC高清视频压缩器", "libx264", "", "", "", ""},
    {H263, "H263高清视频压缩器", "h263", "", "", "", ""},
    {FLASH, "FLASH格式视频压缩器", "", "", "", "", ""},
    {FLV, "FLV格式视频压缩器", "", "", "", "", ""},
    {RM1, "RM视频压缩器1", "rv10", "", "", "", ""},
    {RM2, "RM视频压缩器2", "rv20", "", "", "", ""},
    {QT, "QuickTime视频压缩器", "", "", "", "", ""},
    {MPG, "MPEG视频压缩器", "mpeg1video", "", "", "", ""},
    {WMV, "WMV视频压缩器", "wmv2", "", "", "", ""},
    {ASF, "ASF视频压缩器", "msmpeg4", "", "asf", "", ""},
    {PDVD, "PAL_DVD视频压缩器", "", "", "", "dvd", "PAL"},
    {NDVD, "NTSC_DVD视频压缩器", "", "", "", "dvd", "NTSC"},
    {PSVCD, "PAL_SVCD视频压缩器", "", "", "", "svcd", "PAL"},
    {NSVCD, "NTSC_SVCD视频压缩器", "", "", "", "svcd", "NTSC"},
    {PVCD, "PAL_VCD视频压缩器", "", "", "", "vcd", "PAL"},
    {NVCD, "NTSC_VCD视频压缩器", "", "", "", "vcd", "NTSC"},
    {NOV, "该格式无视频", "", "", "", "", ""},
};

using enum AudioEncoderCode;

constexpr TAudioEncoderLabel kAudioEncoders[] = {
    {MP3, "MP3音频编码器", "libmp3lame"},
    {FLAC, "Flac音频编码器", "flac"},
    {AAC, "AAC音频编码器", "libfaac"},
    {AC3, "AC3音频编码器", "ac3"},
    {AUTO, "自动音频编码器", "AUTO"},
    {WMVA, "WMV音频编码器", "wmav2"},
    {WMA, "WMA音频编码器", "wmav2"},
    {WAVE, "WAVE音频编码器", ""},
    {OGG, "OGG音频编码器", "libvorbis"},
    {RMA, "RM音频编码器", ""},
    {MP2, "MP2音频编码器", ""},
    {AMR, "AMR音频编码器", "libopencore_amrnb"},
    {ASF1, "ASF音频编码器1", "wmav2"},
    {ASF2, "ASF音频编码器2", "wmav1"},
};

constexpr bool RowsFollowCodeOrder()
{
    for (size_t i = 0; i < std::size(kVideoEncoders); ++i)
        if (static_cast<size_t>(kVideoEncoders[i].Code) != i)
            return false;
    for (size_t i = 0; i < std::size(kAudioEncoders); ++i)
        if (static_cast<size_t>(kAudioEncoders[i].Code) != i)
            return false;
    return true;
}
static_assert(RowsFollowCodeOrder());

template <typename Row, size_t N>
const Row* FindByLabel(const Row (&rows)[N], std::string_view label)
{
    const auto found = std::find_if(std::begin(rows), std::end(rows),
                                    [label](const Row& row) { return row.Label == label; });
    return found == std::end(rows) ? nullptr : found;
}

}  // namespace

const TVideoEncoderLabel& VideoEncoderLabel(VideoEncoderCode code)
{
    return kVideoEncoders[static_cast<size_t>(code)];
}

const TAudioEncoderLabel& AudioEncoderLabel(AudioEncoderCode code)
{
    return kAudioEncoders[static_cast<size_t>(code)];
}

const TVideoEncoderLabel* FindVideoEncoderLabel(std::string_view label)
{
    return FindByLabel(kVideoEncoders, label);
}

const TAudioEncoderLabel* FindAudioEncoderLabel(std::string_view label)
{
    return FindByLabel(kAudioEncoders, label);
}

}  // namespace vantrel
