#include "profiles/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantrel {
namespace {

constexpr const char* Blanks = " \t";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// One line of the file without its line end, and the line end it had ("\n", "\r\n" or none).
struct Line {
    std::string Text;
    std::string End;
};

std::vector<Line> SplitLines(const std::string& contents)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < contents.size()) {
        size_t newline = contents.find('\n', start);
        if (newline == std::string::npos) {
            // A file cut after the CR of a last CR LF: the CR is that line's end, not its text.
            const bool cr = contents.back() == '\r';
            lines.push_back({contents.substr(start, contents.size() - start - cr), cr ? "\r" : ""});
            break;
        }
        size_t textEnd = newline;
        if (textEnd > start && contents[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({contents.substr(start, textEnd - start), contents.substr(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

// A line without the byte-order mark that editors put at the start of a UTF-8 file.
std::string LineText(const std::string& text) { return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text; }

bool IsComment(const std::string& trimmed) { return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#'; }

// The section a "[name]" line opens, or nothing for other lines.
bool SectionOf(const std::string& text, std::string& name)
{
    const std::string trimmed = Trimmed(LineText(text));
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    name = Trimmed(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

// The key and raw value of a "key=value" line.
bool KeyOf(const std::string& text, std::string& key, std::string& value)
{
    const std::string trimmed = Trimmed(LineText(text));
    if (IsComment(trimmed))
        return false;
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return false;
    key = Trimmed(trimmed.substr(0, equals));
    value = Trimmed(trimmed.substr(equals + 1));
    return true;
}

std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

std::string Quoted(const std::string& value)
{
    const bool spaceAtEnds = !value.empty() && (std::string(Blanks).find(value.front()) != std::string::npos ||
                                                std::string(Blanks).find(value.back()) != std::string::npos);
    const bool looksQuoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return spaceAtEnds || looksQuoted ? '"' + value + '"' : value;
}

bool ReadFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return true;
}

// Writes the contents to a new file beside `path` and renames it over `path`. Keeps the old
// file's permission bits.
bool ReplaceFile(const std::string& path, const std::string& contents)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old{};
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0;
    size_t written = 0;
    while (ok && written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

}  // namespace

TIniWriteError::TIniWriteError(const std::string& path) : std::runtime_error("Unable to write to " + path) {}

bool TIniFile::Exists() const
{
    struct stat info{};
    return stat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    std::string contents;
    if (!ReadFile(m_path, contents))
        return defaultValue;
    bool inSection = false;
    for (const Line& line : SplitLines(contents)) {
        std::string name, value;
        if (SectionOf(line.Text, name))
            inSection = SameName(name, section);
        else if (inSection && KeyOf(line.Text, name, value) && SameName(name, key))
            return Unquoted(value);
    }
    return defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    const auto hasBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value) || key.find('=') != std::string::npos)
        throw TIniWriteError(m_path);

    std::string contents;
    if (!ReadFile(m_path, contents) && Exists())
        throw TIniWriteError(m_path);
    std::vector<Line> lines = SplitLines(contents);
    // New lines take the file's own line end.
    const std::string newline = !lines.empty() && lines.front().End == "\r\n" ? "\r\n" : "\n";
    const std::string keyLine = key + "=" + Quoted(value);

    bool inSection = false;
    bool done = false;
    size_t sectionEnd = std::string::npos;  // index after the last key or comment of the section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, old;
        if (SectionOf(lines[i].Text, name)) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (KeyOf(lines[i].Text, name, old) && SameName(name, key)) {
                lines[i].Text = keyLine;
                done = true;
            } else if (!Trimmed(lines[i].Text).empty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        // The last line gets a line end before the new lines. One that a bare CR ended keeps it
        // and gains the LF, so a CR left in its text still reads as text.
        if (!lines.empty() && lines.back().End.empty())
            lines.back().End = newline;
        else if (!lines.empty() && lines.back().End == "\r")
            lines.back().End = "\r\n";
        if (sectionEnd == std::string::npos) {
            lines.push_back({"[" + section + "]", newline});
            lines.push_back({keyLine, newline});
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), Line{keyLine, newline});
        }
    }

    std::string out;
    for (const Line& line : lines)
        out += line.Text + line.End;
    if (!ReplaceFile(m_path, out))
        throw TIniWriteError(m_path);
}

}  // namespace vantrel
