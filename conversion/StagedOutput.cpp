/*
 * Works out the marked name a job writes to, and later renames that file onto the output's real
 * name. StagedOutputName reserves each name it picks in the run's name plan, so a second output of
 * the run sees it as taken. PromoteStagedOutput is the last step of a completed job, and it
 * returns the errno of a failed rename.
 */
#include "conversion/StagedOutput.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace vantrel {
namespace {

// The extension with its dot, or empty; a leading dot of a hidden name is no extension.
size_t ExtensionStart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot at the start of the name, or a dot before the last slash, gives no extension. For
    // "/a.b/clip", the dot at 2 comes before the name start 5, so the whole length is returned and
    // the mark goes at the end.
    return dot == std::string::npos || dot <= nameStart ? path.size() : dot;
}

}  // namespace

std::string StagedOutputName(const std::string& outputPath, const std::string& mark, TOutputNamePlan& names)
{
    const size_t extension = ExtensionStart(outputPath);
    const std::string marked = outputPath.substr(0, extension) + "(" + mark + ")" + outputPath.substr(extension);
    const FileExists taken = [&](const std::string& path) {
        return names.Given(path) || names.IsSource(path) || FileExistsOnDisk(path);
    };
    // The marked name is kept when it is free. Otherwise NextFreeOutputName looks for another
    // name, using the same test against this run's given names, its sources and the disk.
    const std::string chosen = taken(marked) ? NextFreeOutputName(marked, taken) : marked;
    names.Claim(chosen);
    return chosen;
}

int PromoteStagedOutput(const std::string& stagedPath, const std::string& outputPath)
{
    std::string target = outputPath;
    struct stat info{};
    // When the output is a symbolic link, it is resolved, so the rename replaces the file it
    // points to and leaves the link in place.
    if (lstat(outputPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(outputPath.c_str(), resolved))
            target = resolved;
    }
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        chmod(stagedPath.c_str(), info.st_mode & 07777);
    return std::rename(stagedPath.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace vantrel
