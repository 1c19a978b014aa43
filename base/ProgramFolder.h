// Where the running program is, and where the files it ships with sit: beside it in a build
// tree, or under <prefix>/share/vantrel when it is installed in <prefix>/bin.
#pragma once

#include <string>

namespace vantrel {

// The folder of /proc/self/exe, without a trailing "/"; empty when it cannot be read.
std::string ProgramFolder();

// The folder that holds skins/, help/, sounds/ and translations/ for a program in `programFolder`:
// that folder itself when it holds skins/ (a build tree), else <prefix>/share/vantrel when the
// program sits in <prefix>/bin and that folder exists (an installation), else `programFolder`.
std::string ShippedFilesFolder(const std::string& programFolder);
inline std::string ShippedFilesFolder() { return ShippedFilesFolder(ProgramFolder()); }

// True for an installed program: its shipped files are not beside it. An installed program
// keeps its settings in the user's configuration folder, never beside the executable.
inline bool RunsFromInstallation(const std::string& programFolder)
{
    return ShippedFilesFolder(programFolder) != programFolder;
}

}  // namespace vantrel
