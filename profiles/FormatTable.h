// The per-format table: for every FormatType its file extension, the lists of its ten boxes with
// their defaults, its special mark, and the codec-change rule.
#pragma once

#include "profiles/DialogBoxes.h"
#include "profiles/EncoderLabels.h"
#include "profiles/OptionLists.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantrel {

// A named list with the zero-based index of its preselected item.
struct TListChoice {
    const TOptionList* List;
    int Default;
};

// The encoder codes a box offers, in order, with the index of the preselected one.
template <typename Code>
struct TEncoderChoice {
    static constexpr int Capacity = 7;
    std::array<Code, Capacity> Codes{};
    int Count = 0;
    int Default = 0;

    std::span<const Code> Offered() const { return {Codes.data(), static_cast<size_t>(Count)}; }
};

enum class SpecialMark {
    None,
    QuickTime,  // OutputFormat "mov"
    DiscDvd,    // DiscTarget "dvd"
    DiscSvcd,   // DiscTarget "svcd"
    DiscVcd,    // DiscTarget "vcd"
    AudioOnly,  // no video: the video boxes and filters are disabled
};

// One row; First..Last is the range of FormatTypes that share it.
struct TFormatRow {
    int First;
    int Last;
    std::string_view FileExtension;  // what the output file name ends in
    std::string_view OutputExt;      // what OutputSettings.OutputExt gets (".psp.mp4", ...)
    TEncoderChoice<VideoEncoderCode> VideoEncoders;
    TListChoice VideoBitrates;
    TListChoice FrameSizes;
    TListChoice FrameRates;
    TEncoderChoice<AudioEncoderCode> AudioEncoders;
    TListChoice AudioBitrates;
    TListChoice SampleRates;
    TListChoice Aspects;
    TListChoice Channels;
    SpecialMark Special;
};

std::span<const TFormatRow> FormatRows();
// The row of a FormatType, or nullptr when the table has none (e.g. 210).
const TFormatRow* FindFormatRow(int formatType);

// The disc preset of a special mark ("dvd", "svcd", "vcd"), or empty.
std::string_view DiscTargetOf(SpecialMark mark);

// What one box of a row shows: its item texts and the preselected index.
struct TBoxContents {
    std::vector<std::string_view> Items;
    int Default;
};
TBoxContents BoxContents(const TFormatRow& row, BoxId box);

// What a user's choice of video encoder replaces: one box refilled with a list and its default.
struct TCodecChange {
    BoxId Box;
    TListChoice Choice;
};
// The codec-change rule of a FormatType for the chosen encoder; empty when nothing changes.
std::optional<TCodecChange> CodecChangeFor(int formatType, VideoEncoderCode chosen);

}  // namespace vantrel
