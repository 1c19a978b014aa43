/*
 * Decides which files of one folder are ready to convert, and keeps an append-only, tab-separated
 * record of finished conversions. The constructor loads that record into two sets: outputs made
 * from the folder under any settings, and sources converted under the current settings key. Ready
 * polls the folder and times how long each file has stayed unchanged across calls, using m_seen.
 * It also notes what it hands out so a file is not offered twice. MarkConverted adds to the
 * in-memory sets and appends one line to the record.
 */
#include "conversion/WatchFolder.h"

#include "base/NameHash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vantrel {
namespace fs = std::filesystem;
namespace {

// Names that a browser, a copy tool or an editor gives a file it is still writing.
bool StillBeingWritten(const std::string& name)
{
    static constexpr const char* kPartialEndings[] = {".part", ".partial", ".crdownload", ".download", ".tmp", "~"};
    // Empty names and hidden names, those starting with a dot, are treated like files still being
    // written and are never offered.
    if (name.empty() || name.front() == '.')
        return true;
    for (const char* ending : kPartialEndings) {
        const size_t length = std::strlen(ending);
        // The ending must be shorter than the name. So "clip.mp4.part" is skipped, but a file
        // named just "~" is not.
        if (name.size() > length && name.compare(name.size() - length, length, ending) == 0)
            return true;
    }
    return false;
}

// Record fields are tab-separated: tabs, line ends and backslashes in them are escaped.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // "\t" and "\n" become a tab and a line end. Any other escaped character stands for
        // itself, so "\\\\" gives one backslash. This reverses Escaped.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // A line with n tabs gives n + 1 fields, and an empty line gives one empty field. A record
    // line therefore has exactly 6 fields only when none of its fields holds an unescaped tab.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

constexpr const char* kConvertedTag = "converted";

}  // namespace

TWatchFolder::TWatchFolder(std::string folder, std::string recordFile, std::string settingsKey, int64_t settleMs)
    : m_folder(std::move(folder)), m_recordFile(std::move(recordFile)), m_settingsKey(std::move(settingsKey)),
      m_settleMs(settleMs)
{
    // The record is read here, after every member has been set, because LoadRecord compares each
    // line against m_settingsKey.
    LoadRecord();
}

std::string TWatchFolder::DefaultRecordFile(const std::string& folder)
{
    std::error_code error;
    // The path is made absolute and normalised before hashing, so "dir/./x" and "dir/x" share one
    // record file.
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    std::string state;
    // XDG_STATE_HOME is used only when it holds an absolute path; otherwise the HOME fallback
    // applies.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"))
        state = std::string(home) + "/.local/state";
    return state + "/vantrel/watch/" + NameHash(absolute.string()) + ".tsv";
}

void TWatchFolder::LoadRecord()
{
    std::ifstream in(m_recordFile);
    if (!in) {
        // A record that does not exist yet is the normal first run and is not a problem. Only an
        // existing file that cannot be opened is reported.
        if (fs::exists(m_recordFile))
            m_recordProblem = "cannot read " + m_recordFile;
        return;
    }
    // converted <TAB> size <TAB> modified ns <TAB> settings <TAB> source <TAB> output
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() != 6 || fields[0] != kConvertedTag)
            continue;  // a line cut by a crash, or of a later version
        // Outputs are collected under any settings key, so a file this folder produced is never
        // offered as a source. Sources count as converted only for the current key.
        m_outputs.insert(Unescaped(fields[5]));
        if (Unescaped(fields[3]) != m_settingsKey)
            continue;
        // strtoll gives 0 for a field that is not a number. Such an entry then matches no real
        // file, and that file is offered again.
        m_converted.insert({Unescaped(fields[4]), std::strtoll(fields[1].c_str(), nullptr, 10),
                            std::strtoll(fields[2].c_str(), nullptr, 10)});
    }
}

bool TWatchFolder::Converted(const TWatchedFile& file) const
{
    return m_converted.count(file) > 0 || m_handedOut.count(file) > 0 || m_outputs.count(file.Path) > 0;
}

std::vector<TWatchedFile> TWatchFolder::Ready(int64_t nowMs)
{
    std::vector<TWatchedFile> ready;
    std::map<std::string, TSeen> seen;
    std::error_code error;
    // A directory error ends the loop quietly, and the files found so far are returned.
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (StillBeingWritten(name))
            continue;
        const std::string path = entry->path().string();
        struct stat status {};
        // stat follows symbolic links, so a link to a regular file is offered under the link's
        // path.
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const int64_t modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        TSeen now{static_cast<int64_t>(status.st_size), modified, nowMs};
        // The settle clock keeps running only while both size and modification time stay the same.
        // Any change, or a path not seen in the last call, restarts it at nowMs. With a settle
        // time of 2000, a file first seen at 0 is held back at 0 and offered at 2500 if it has not
        // changed.
        if (const auto before = m_seen.find(path);
            before != m_seen.end() && before->second.Size == now.Size && before->second.ModifiedNs == modified)
            now.UnchangedSinceMs = before->second.UnchangedSinceMs;
        // Every listed regular file is remembered, even one held back below. Files that vanished
        // drop out because m_seen is replaced by this call's map.
        seen[path] = now;
        const TWatchedFile file{path, now.Size, modified};
        // An empty file is a copy that has not begun writing yet, or nothing to convert.
        if (now.Size == 0 || nowMs - now.UnchangedSinceMs < m_settleMs || Converted(file))
            continue;
        m_handedOut.insert(file);
        ready.push_back(file);
    }
    m_seen = std::move(seen);
    // TWatchedFile compares its path first, so files come out in path order.
    std::sort(ready.begin(), ready.end());
    return ready;
}

bool TWatchFolder::MarkConverted(const TWatchedFile& file, const std::string& output, std::string& error)
{
    // The sets are updated before the write, so even when the record cannot be written the file
    // and output are not offered again in this session.
    m_converted.insert(file);
    m_outputs.insert(output);
    std::error_code made;
    // A failure to create the folder is not checked here; the fopen below reports it.
    fs::create_directories(fs::path(m_recordFile).parent_path(), made);
    std::FILE* record = std::fopen(m_recordFile.c_str(), "a");
    if (!record) {
        error = "cannot write " + m_recordFile + ": " + std::strerror(errno);
        return false;
    }
    // The field order matches what LoadRecord reads. Only the text fields are escaped; the numbers
    // cannot hold a tab.
    const std::string line = std::string(kConvertedTag) + '\t' + std::to_string(file.Size) + '\t' +
                             std::to_string(file.ModifiedNs) + '\t' + Escaped(m_settingsKey) + '\t' +
                             Escaped(file.Path) + '\t' + Escaped(output) + '\n';
    const bool written = std::fputs(line.c_str(), record) >= 0;
    if (std::fclose(record) != 0 || !written) {
        error = "cannot write " + m_recordFile + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vantrel
