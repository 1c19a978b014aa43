// The home trash under a test's own XDG data home: each file in it with the original path its
// .trashinfo records.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace vantrel::test {

// By the name in Trash/files: the "Path=" line of its .trashinfo, empty when it has none.
inline std::map<std::string, std::string> TrashContents(const std::filesystem::path& dataHome)
{
    std::map<std::string, std::string> contents;
    const std::filesystem::path trash = dataHome / "Trash";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(trash / "files", error)) {
        const std::string name = entry.path().filename().string();
        std::ifstream info(trash / "info" / (name + ".trashinfo"));
        std::string line, path;
        while (std::getline(info, line))
            if (line.rfind("Path=", 0) == 0)
                path = line.substr(5);
        contents[name] = path;
    }
    return contents;
}

}  // namespace vantrel::test
