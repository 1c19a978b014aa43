/*
 * Makes sure an output folder exists and takes files, by creating it with its parents and then
 * creating and removing a uniquely named probe file; the first failing step's message is returned,
 * empty on success.
 */
#include "OutputFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace vantrel::cli {

std::string PrepareOutputFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "cannot create the output folder " + folder + ": " + error.message();
    if (!std::filesystem::is_directory(folder, error))
        return "the output folder " + folder + " is not a folder";
    std::string probe = folder + "/.vantrel-write-test-XXXXXX";
    // mkstemp fills in the XXXXXX in place.
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0)
        return "cannot write into the output folder " + folder + ": " + std::strerror(errno);
    close(descriptor);
    unlink(probe.c_str());
    return {};
}

}  // namespace vantrel::cli
