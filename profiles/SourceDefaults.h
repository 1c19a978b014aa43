// The settings dialog's defaults fitted to the source: where the source's picture has another
// shape than a format's default, the aspect mode and frame size follow the source, and the frame
// rate follows it where the format's list offers it, so that no default stretches a picture.
#pragma once

#include "conversion/SourcePicture.h"
#include "profiles/DialogBoxes.h"
#include "profiles/UiText.h"

#include <string_view>

namespace vantrel {

// The aspect item added where neither 4:3 nor 16:9 is the source's shape (a phone clip shot
// upright, a film in 2.39:1): the output keeps the source's display aspect.
inline constexpr std::string_view KeepShapeItem = UI_TEXT("保持原画面比例");

// Moves the preselection of the three boxes to the items that keep the source's shape and rate;
// adds an item at the source's shape where the lists have none ("360*640", KeepShapeItem).
// Boxes without a picture to shape ("无") are left alone.
void FitDefaultsToSource(const TSourcePicture& source, TChoiceBox& frameSize, TChoiceBox& frameRate,
                         TChoiceBox& aspect);

}  // namespace vantrel
