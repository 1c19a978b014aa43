// Whole small text files: read at once, and written under a temporary name then renamed, so a
// reader never sees half of one.
#pragma once

#include <optional>
#include <string>

namespace vantrel::cli {

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);
// Returns why the file could not be written, or empty. A file that was there stays as it was
// unless the new one is complete.
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace vantrel::cli
