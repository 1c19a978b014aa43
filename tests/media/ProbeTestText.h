// Splitting the probe's information text into lines.
#pragma once

#include <string>
#include <vector>

namespace vantrel::test {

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
