// Moving a file to the desktop's trash (the freedesktop.org layout that file managers list and
// restore from), and the rule by which a front end moves a source there once its output is good.
#pragma once

#include <string>

namespace vantrel {

struct TTrashResult {
    std::string TrashedAs;  // where the file is now; empty when it stayed where it was
    std::string Error;      // why it stayed
    bool Moved() const { return !TrashedAs.empty(); }
};

// Moves `path` into the trash of its file system: the home trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash) when the file is on the same file system, else the .Trash-UID folder at
// the top of the file's mount. The .trashinfo is written first and the file renamed after it,
// never over another file; nothing is copied and nothing deleted.
TTrashResult MoveToTrash(const std::string& path);

// Moves a job's source to the trash after its output has passed the check; a source that is the
// output itself (the same file under any name) stays.
TTrashResult TrashVerifiedSource(const std::string& source, const std::string& output);

}  // namespace vantrel
