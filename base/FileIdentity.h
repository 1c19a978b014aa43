// Whether two paths name the same file on disk (same device and inode), however they are spelled.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace vantrel {

struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file a plain path names, following symbolic links; none when nothing is
// there (or it cannot be examined).
std::optional<TFileIdentity> FileIdentityOf(const std::string& path);

// True when both paths exist and are one file: "./a.mts", a symbolic link to it and a hard link
// all name the same file as "a.mts". Plain paths only: URLs and protocol prefixes are the
// caller's to remove.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vantrel
