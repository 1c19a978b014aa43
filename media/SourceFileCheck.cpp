/*
 * Checks a path with stat and access, in the order existence, kind, readability, and returns the
 * first problem as text.
 */
#include "media/SourceFileCheck.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

std::string SourceFileProblem(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return path + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return path + " is a directory";
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file";
    // access checks with the process's real user and group IDs.
    if (access(path.c_str(), R_OK) != 0)
        return path + ": " + std::strerror(errno);
    return {};
}

}  // namespace vantrel
