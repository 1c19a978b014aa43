// The main window's toolbar pictures, drawn by the program (no icon theme is searched at start-up).
#pragma once

#include <QIcon>

namespace vantrel {

enum class TToolbarIcon { Add, Remove, Clear, Convert, Pause, Stop, Skin, Help };

// A 32x32 picture for the toolbar button.
QIcon ToolbarIcon(TToolbarIcon kind);

}  // namespace vantrel
