/*
 * Reads a whole file into a string in binary mode, and writes one through a TPendingFile: the
 * bytes go to its temporary path, and Commit puts them at the target name only after the write and
 * the close both succeeded.
 */
#include "TextFiles.h"

#include "base/PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vantrel::cli {

std::optional<std::string> ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::string WriteTextFile(const std::string& path, const std::string& text)
{
    int error = 0;
    const std::unique_ptr<TPendingFile> pending = TPendingFile::Create(path, error);
    if (!pending)
        return "cannot write " + path + ": " + std::generic_category().message(error);
    std::FILE* file = std::fopen(pending->TempPath().c_str(), "wb");
    if (!file)
        return "cannot write " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // errno is saved right after fwrite because fclose may change it, so the message names the
    // write's error when fwrite fell short and the close's error otherwise.
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written)
        return "cannot write " + path + ": " + std::strerror(written ? errno : writeError);
    if (const int renameError = pending->Commit())
        return "cannot write " + path + ": " + std::generic_category().message(renameError);
    return {};
}

}  // namespace vantrel::cli
