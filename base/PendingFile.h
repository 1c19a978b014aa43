// TPendingFile: a file written under a temporary name in its final folder and renamed over its
// final name only once it is complete, so that a failed or interrupted write never truncates,
// replaces or deletes a file that was there before.
#pragma once

#include <memory>
#include <string>

namespace vantrel {

class TPendingFile {
public:
    static constexpr size_t TempNameLength = 11;

    // Creates an empty temporary file in the folder of finalPath, with the permissions a new file
    // gets. Its name is short and of fixed length (".vt" + eight random letters, TempNameLength
    // bytes), hidden, and made exclusively, so any final name the folder takes can be written,
    // however long. A final path that is a symbolic link is
    // replaced at its target. Fails (null, error = an errno value) when the folder takes no new
    // file, when the final path is a folder (EISDIR), or when it is a file that we may not write
    // (EACCES): a read-only file stays as it is.
    static std::unique_ptr<TPendingFile> Create(const std::string& finalPath, int& error);
    // True for a final path that exists and is neither a regular file nor a folder (a device, a
    // pipe): such a target is written in place.
    static bool IsSpecialFile(const std::string& path);

    ~TPendingFile();  // removes the temporary file unless it was committed
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    const std::string& TempPath() const { return m_tempPath; }
    const std::string& FinalPath() const { return m_finalPath; }
    bool Committed() const { return m_committed; }

    // Renames the temporary file over the final name; a file that was there keeps its permission
    // bits in its replacement. Returns 0, or the errno value of the failed rename (the temporary
    // file then stays until Discard or destruction).
    int Commit();
    // Removes the temporary file (once; nothing happens after Commit).
    void Discard();

    // Removes the temporary files in `folder` that no living writer holds: each temporary file is
    // locked (flock) by its writer until it is committed or discarded, and the lock goes with a
    // process that is killed, so what a crashed run left behind is found without touching the
    // files another program is writing now. Returns how many were removed.
    static int RemoveAbandoned(const std::string& folder);

private:
    TPendingFile(std::string tempPath, std::string finalPath, int lockDescriptor);
    void Unlock();

    int m_lock = -1;  // open on the temporary file, holding its flock while it is written
    std::string m_tempPath;
    std::string m_finalPath;
    bool m_committed = false;
    bool m_discarded = false;
};

}  // namespace vantrel
