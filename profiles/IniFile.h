// TIniFile: one INI file, read by key and written by key while every other line stays as it was.
#pragma once

#include <stdexcept>
#include <string>

namespace vantrel {

// A write the system refused: "Unable to write to " + the file's path.
class TIniWriteError : public std::runtime_error {
public:
    explicit TIniWriteError(const std::string& path);
};

// Sections are "[name]" lines, keys "key=value" lines; lines starting with ';' or '#' are
// comments. Section and key names compare without regard to ASCII case, as the classic INI
// functions did. Values are UTF-8 and come back exactly as written: a value with spaces at either
// end, or one wrapped in quotes, is written inside a pair of double quotes that reading removes.
class TIniFile {
public:
    explicit TIniFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    bool Exists() const;

    // The value of `key` in `section`, or `defaultValue` when the file, section or key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;

    // Sets `key` in `section`, adding the section or the key when missing and creating the file
    // (not its folder) on the first write. Comments, unknown sections and keys and the line ends
    // of the file are kept. The new contents go to a temporary file beside the file, which then
    // replaces it, so a failed write never leaves a half-written file. Throws TIniWriteError when
    // the file cannot be written, and for a value or name that a line cannot hold (a line break).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string m_path;
};

}  // namespace vantrel
