// The 60x60 pictures of the format chooser's entries.
#pragma once

#include <QIcon>

namespace vantrel {

// A tile in the colour of the entry's page with the extension of the files the format writes
// ("MP4", "AVI", ...); disc formats name their disc.
QIcon FormatIcon(int formatType);

}  // namespace vantrel
