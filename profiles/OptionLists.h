// The named option lists offered by the settings dialog's boxes (volume, bit rates, sizes, rates, ...).
#pragma once

#include <span>
#include <string_view>

namespace vantrel {

// A named list of item texts, written exactly as the user sees them.
struct TOptionList {
    std::string_view Name;
    std::span<const std::string_view> Items;

    int Count() const { return static_cast<int>(Items.size()); }
};

namespace lists {

// V: volume. B: video bit rates. S: frame sizes. R: frame rates. A: audio bit rates (kbit/s).
// F: sample rates (Hz). P: aspect modes. C: channel modes.
extern const TOptionList V;
extern const TOptionList B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15, B16, B17;
extern const TOptionList S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17;
extern const TOptionList R1, R2, R3, R4, R5, R6, R7;
extern const TOptionList A1, A2, A3, A4, A5, A6;
extern const TOptionList F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11;
extern const TOptionList P1, P2;
extern const TOptionList C1, C2;

}  // namespace lists

// Every named list, in the order V, B1.., S1.., R1.., A1.., F1.., P1, P2, C1, C2.
std::span<const TOptionList* const> AllOptionLists();

// The index the volume box preselects for every format: "音量保持不变".
inline constexpr int VolumeDefaultIndex = 10;

}  // namespace vantrel
