// Window skins: the entries of the skin menu and the look that a stored skin value names.
#pragma once

#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace vantrel {

// One entry of the main window's skin menu: its caption and the value it stores.
struct TSkinMenuEntry {
    std::string_view Caption;
    std::string_view Value;
};

// The 17 entries in menu order ("微软MSN皮肤" -> "skin2", ...). "skin17" has no entry.
std::span<const TSkinMenuEntry> SkinMenuEntries();

// Gives `window` and its children the look that `skinValue` (as read from the settings file)
// names: a built-in style (Fusion with a palette of its own) or a theme file, a Qt style sheet
// under skins/ in the program folder. A value that names no skin, compared exactly, changes
// nothing. A theme file that cannot be read changes nothing either and is logged as one line.
void ApplySkin(QWidget* window, const std::string& skinValue);
// The same with the theme files taken from `programFolder` instead of the executable's folder.
void ApplySkin(QWidget* window, const std::string& skinValue, const std::string& programFolder);

}  // namespace vantrel
