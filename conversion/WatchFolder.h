// A watched folder: which of its files are new, complete (no longer growing) and not converted
// before with the same settings, remembered across restarts in a record file of its own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantrel {

// A file of the folder as it was when it was found ready.
struct TWatchedFile {
    std::string Path;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;

    auto operator<=>(const TWatchedFile&) const = default;
};

class TWatchFolder {
public:
    // `settingsKey` names the settings the files are converted with: a file converted with other
    // settings is converted again. `settleMs`: how long a file must stay unchanged to count as
    // complete (a copy in progress keeps growing).
    TWatchFolder(std::string folder, std::string recordFile, std::string settingsKey, int64_t settleMs);

    // The files of the folder (not its subfolders) that have stayed unchanged for the settle time
    // and were neither converted with these settings nor handed out before as they are now.
    // Hidden files, partial downloads and the outputs made from this folder are left out. A file
    // handed out once is handed out again only after it changes. `nowMs` is a monotonic clock.
    std::vector<TWatchedFile> Ready(int64_t nowMs);

    // Records that `file`, as handed out, was converted into `output`: neither is handed out
    // again, also after a restart. False with the reason when the record cannot be written.
    bool MarkConverted(const TWatchedFile& file, const std::string& output, std::string& error);

    const std::string& Folder() const { return m_folder; }
    // Why the record file could not be read, when it exists and could not.
    const std::string& RecordProblem() const { return m_recordProblem; }

    // Where the record of `folder` lives: $XDG_STATE_HOME/vantrel/watch/, else
    // ~/.local/state/vantrel/watch/, one file per folder.
    static std::string DefaultRecordFile(const std::string& folder);

private:
    struct TSeen {
        int64_t Size = 0;
        int64_t ModifiedNs = 0;
        int64_t UnchangedSinceMs = 0;
    };
    void LoadRecord();
    bool Converted(const TWatchedFile& file) const;

    std::string m_folder;
    std::string m_recordFile;
    std::string m_settingsKey;
    int64_t m_settleMs;
    std::map<std::string, TSeen> m_seen;      // by path
    std::set<TWatchedFile> m_handedOut;       // this session, as they were handed out
    std::set<TWatchedFile> m_converted;       // from the record, with these settings
    std::set<std::string> m_outputs;          // outputs made from this folder
    std::string m_recordProblem;
};

}  // namespace vantrel
