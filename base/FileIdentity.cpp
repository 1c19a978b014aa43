/*
 * Names a file by the device and inode that stat reports for its path.
 */
#include "base/FileIdentity.h"

#include <sys/stat.h>

namespace vantrel {

std::optional<TFileIdentity> FileIdentityOf(const std::string& path)
{
    struct stat info{};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return TFileIdentity{info.st_dev, info.st_ino};
}

bool SameFile(const std::string& a, const std::string& b)
{
    const std::optional<TFileIdentity> first = FileIdentityOf(a);
    // Testing first keeps two missing paths, two empty optionals, from comparing equal.
    return first && first == FileIdentityOf(b);
}

}  // namespace vantrel
