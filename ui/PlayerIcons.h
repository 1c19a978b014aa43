// The pictures of the player's six buttons, drawn by the program: normal and highlighted, and the
// sound button's muted pair.
#pragma once

#include <QPixmap>

namespace vantrel {

enum class TPlayerIcon { Play, Pause, Stop, Sound, Muted, Snapshot, SnapshotSettings };

// A 28x24 picture; `highlighted` draws it lit, as under the mouse.
QPixmap PlayerIcon(TPlayerIcon kind, bool highlighted);

}  // namespace vantrel
