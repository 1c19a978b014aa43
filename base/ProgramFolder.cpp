/*
 * Locates the executable through the /proc/self/exe link and chooses the folder of its shipped
 * files: beside it when skins exists there, else an installed share folder.
 */
#include "base/ProgramFolder.h"

#include <filesystem>

namespace vantrel {

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // The empty result on failure makes ShippedFilesFolder return it unchanged.
    return error ? std::string() : program.parent_path().string();
}

std::string ShippedFilesFolder(const std::string& programFolder)
{
    std::error_code error;
    const std::filesystem::path folder(programFolder);
    if (programFolder.empty() || std::filesystem::is_directory(folder / "skins", error))
        return programFolder;
    if (folder.filename() == "bin") {
        const std::filesystem::path shared = folder.parent_path() / "share" / "vantrel";
        if (std::filesystem::is_directory(shared, error))
            return shared.string();
    }
    return programFolder;
}

}  // namespace vantrel
