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
// names. A value that names no skin, compared exactly, leaves the designed look.
void ApplySkin(QWidget* window, const std::string& skinValue);

}  // namespace vantrel
