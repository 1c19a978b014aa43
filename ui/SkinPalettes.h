// The built-in window styles: Fusion with a named palette each.
#pragma once

#include <QPalette>

#include <string_view>

class QStyle;

namespace vantrel {

// The palette of the built-in style `name` ("MacOS", "WinXP", "Protein", "DeepBlue",
// "BlueGlass"); false for any other name.
bool BuiltInPalette(std::string_view name, QPalette& palette);

// One Fusion style for every skinned window, owned by the application object.
QStyle* SkinFusionStyle();

}  // namespace vantrel
