// Helpers of the probe tests: fixture paths, running a command, splitting the information text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace vantrel::test {

inline std::string FixturePath(const std::string& name) { return std::string(VANTREL_FIXTURES_DIR) + "/" + name; }

inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; returns its standard output and sets `status` to its exit status.
inline std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    const int result = pclose(pipe);
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// The lines of a text, each ended by `separator`; a last unterminated piece is dropped.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& separator = "\r\n")
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace vantrel::test
