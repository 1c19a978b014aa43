// ConfirmSettings: the chosen item texts, filters and disc preset of the settings dialog written
// into TOutputSettings.
#pragma once

#include "profiles/DialogBoxes.h"
#include "profiles/OutputSettings.h"

#include <array>
#include <string>

namespace vantrel {

// What the confirmation reads from the dialog.
struct TDialogChoices {
    std::array<std::string, BoxCount> BoxTexts;         // the chosen item of each box
    std::array<bool, FilterBoxCount> FiltersChecked{};  // in FilterBox order
    std::string DiscTarget;                             // "dvd", "svcd", "vcd" or empty
    bool AudioOnly = false;
};

// Writes every field the confirmation owns except the cut, in this order: filters and tag
// cleared, channels, sample rate, audio bit rate, frame size, frame rate, aspect, video bit
// rate, video encoder (a disc encoder then applies its preset, which clears the choices the
// engine's disc target decides and names the output "<name>_PAL.mpg" or "<name>_NTSC.mpg"),
// filter chain, audio encoder, Target, AudioOnly, volume.
void ApplyDialogChoices(const TDialogChoices& choices, const std::string& outputFolder,
                        TOutputSettings& settings);

}  // namespace vantrel
