// Snapshot picture files: the four picture types, their file names, and writing a 24-bit bitmap
// as BMP, JPEG, PNG or GIF.
#pragma once

#include "base/Bitmap.h"

#include <array>
#include <string>
#include <string_view>

namespace vantrel {

enum class TSnapshotType { Bmp, Jpg, Gif, Png };

struct TSnapshotTypeEntry {
    TSnapshotType Type;
    std::string_view MenuText;   // the entry of the snapshot-type menu
    std::string_view Value;      // as "SnapShot"/"Picture" stores it
    std::string_view Extension;  // with its dot
};

// In menu order.
const std::array<TSnapshotTypeEntry, 4>& SnapshotTypes();
// The entry of a stored value; BMP for anything that is not one of the four.
const TSnapshotTypeEntry& SnapshotTypeOf(std::string_view value);

// folder + "/" + base + "_" + n + extension for the first n = 1, 2, ... that names nothing yet;
// the file is created empty, so that no one else takes the name. Empty when it cannot be created.
std::string ReserveSnapshotName(const std::string& folder, const std::string& base, std::string_view extension);

// Writes the picture over `path` in the type's format, the encoders at their default settings
// (GIF: a 256-colour palette chosen for the picture, dithered). False with `error` set when the
// file cannot be written; the file is then removed.
bool WriteSnapshot(const TBitmap& picture, TSnapshotType type, const std::string& path, std::string& error);

}  // namespace vantrel
