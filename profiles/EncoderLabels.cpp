/*
 * Two constexpr tables map each encoder code to its dialog label and the engine values behind it.
 * Lookup by code indexes the table directly, which the static_assert keeps valid. Lookup by label
 * scans rows and compares the text exactly; ApplyDialogChoices uses it to turn a chosen box text
 * back into a row.
 */
#include "profiles/EncoderLabels.h"

#include "profiles/UiText.h"

#include <algorithm>
#include <iterator>

namespace vantrel {
namespace {

using enum VideoEncoderCode;

// In code order, so that a code indexes its row.
constexpr TVideoEncoderLabel kVideoEncoders[] = {
    {D5, UI_TEXT("Divx 5 视频压缩器"), "mpeg4", "DX50", "", "", ""},
    {DX, UI_TEXT("Divx 视频压缩器"), "msmpeg4", "", "", "", ""},
    {M4, UI_TEXT("MPEG4 视频压缩器"), "mpeg4", "", "", "", ""},
    {M4N, UI_TEXT("MPEG4视频压缩器"), "mpeg4", "", "", "", ""},
    {X1, UI_TEXT("XviD 视频压缩器1"), "mpeg4", "XVID", "", "", ""},
    {X2, UI_TEXT("XviD 视频压缩器2"), "libxvid", "", "", "", ""},
    {MJ, UI_TEXT("Mjpeg 视频压缩器"), "mjpeg", "", "", "", ""},
    {H264, UI_TEXT("H264/AVC高清视频压缩器"), "libx264", "", "", "", ""},
    {H263, UI_TEXT("H263高清视频压缩器"), "h263", "", "", "", ""},
    {FLASH, UI_TEXT("FLASH格式视频压缩器"), "", "", "", "", ""},
    {FLV, UI_TEXT("FLV格式视频压缩器"), "", "", "", "", ""},
    {RM1, UI_TEXT("RM视频压缩器1"), "rv10", "", "", "", ""},
    {RM2, UI_TEXT("RM视频压缩器2"), "rv20", "", "", "", ""},
    {QT, UI_TEXT("QuickTime视频压缩器"), "", "", "", "", ""},
    {MPG, UI_TEXT("MPEG视频压缩器"), "mpeg1video", "", "", "", ""},
    {WMV, UI_TEXT("WMV视频压缩器"), "wmv2", "", "", "", ""},
    {ASF, UI_TEXT("ASF视频压缩器"), "msmpeg4", "", "asf", "", ""},
    {PDVD, UI_TEXT("PAL_DVD视频压缩器"), "", "", "", "dvd", "PAL"},
    {NDVD, UI_TEXT("NTSC_DVD视频压缩器"), "", "", "", "dvd", "NTSC"},
    {PSVCD, UI_TEXT("PAL_SVCD视频压缩器"), "", "", "", "svcd", "PAL"},
    {NSVCD, UI_TEXT("NTSC_SVCD视频压缩器"), "", "", "", "svcd", "NTSC"},
    {PVCD, UI_TEXT("PAL_VCD视频压缩器"), "", "", "", "vcd", "PAL"},
    {NVCD, UI_TEXT("NTSC_VCD视频压缩器"), "", "", "", "vcd", "NTSC"},
    {NOV, UI_TEXT("该格式无视频"), "", "", "", "", ""},
};

using enum AudioEncoderCode;

// Several labels share a codec: three use "wmav2". The "AUTO" codec travels as text, and
// SettingsToEngineOptions then sets no audio codec.
constexpr TAudioEncoderLabel kAudioEncoders[] = {
    {MP3, UI_TEXT("MP3音频编码器"), "libmp3lame"},
    {FLAC, UI_TEXT("Flac音频编码器"), "flac"},
    {AAC, UI_TEXT("AAC音频编码器"), "libfaac"},
    {AC3, UI_TEXT("AC3音频编码器"), "ac3"},
    {AUTO, UI_TEXT("自动音频编码器"), "AUTO"},
    {WMVA, UI_TEXT("WMV音频编码器"), "wmav2"},
    {WMA, UI_TEXT("WMA音频编码器"), "wmav2"},
    {WAVE, UI_TEXT("WAVE音频编码器"), ""},
    {OGG, UI_TEXT("OGG音频编码器"), "libvorbis"},
    {RMA, UI_TEXT("RM音频编码器"), ""},
    {MP2, UI_TEXT("MP2音频编码器"), ""},
    {AMR, UI_TEXT("AMR音频编码器"), "libopencore_amrnb"},
    {ASF1, UI_TEXT("ASF音频编码器1"), "wmav2"},
    {ASF2, UI_TEXT("ASF音频编码器2"), "wmav1"},
};

// Checks at compile time that each row's Code equals its index. Reordering a row or an enumerator
// without the other then fails to build instead of making VideoEncoderLabel return the wrong row.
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

// Takes the array by reference so its size is known. It returns a pointer into the static table,
// or nullptr. With exact comparison, "MPEG4 视频压缩器" and "MPEG4视频压缩器" find different rows (M4 and
// M4N); if two labels were equal, the first row would win.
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
    // There is no range check: code must be a declared enumerator, since its value indexes the
    // table directly.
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
