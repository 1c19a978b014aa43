/*
 * Finds the program's settings file and reads single values from it to choose a default output
 * folder. SettingsFilePath prefers the executable's folder, found through /proc/self/exe, when
 * that folder is writable, and otherwise uses the XDG config folder. ReadIniValue scans an INI
 * file line by line. DefaultOutputFolder combines the two, with a fallback under the home folder.
 */
#include "SettingsFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vantrel::cli {
namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to "/".
    return home && *home ? home : "/";
}

}  // namespace

std::string SettingsFilePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && access(program.parent_path().c_str(), W_OK) == 0)
        return (program.parent_path() / "system.ini").string();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config = xdg && *xdg ? xdg : std::filesystem::path(HomeFolder()) / ".config";
    return (config / "vantrel" / "system.ini").string();
}

std::optional<std::string> ReadIniValue(const std::string& file, const std::string& section, const std::string& key)
{
    std::ifstream in(file);
    bool inSection = false;
    // A missing or unreadable file ends the loop at once and gives nothing. Keys before any
    // section header never match, and the first matching key wins.
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            inSection = line.substr(1, line.size() - 2) == section;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && Trimmed(line.substr(0, equals)) == key)
            return Trimmed(line.substr(equals + 1));
    }
    return std::nullopt;
}

std::string DefaultOutputFolder()
{
    const std::optional<std::string> folder = ReadIniValue(SettingsFilePath(), "OutPath", "OutPath");
    if (folder && !folder->empty() && *folder != "Error")
        return *folder;
    return HomeFolder() + "/Video_Directory";
}

}  // namespace vantrel::cli
