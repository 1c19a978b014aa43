/*
 * Writes a file by creating a uniquely named temporary beside its target, holding an exclusive
 * flock on it while it is written, and renaming it over the target on Commit. Discard, or
 * destruction without Commit, unlinks the temporary; both close the descriptor, which releases the
 * lock. RemoveAbandoned deletes temporary-pattern files in a folder whose lock it can take, which
 * happens only once their writer has closed them or ended.
 */
#include "base/PendingFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {
namespace {

// Create gives up with EEXIST after this many names turn out to be taken.
constexpr int kNameAttempts = 100;
// Hidden, so that folder scans pass temporary files over.
constexpr std::string_view kTempPrefix = ".vt";
constexpr int kRandomLetters = 8;
static_assert(kTempPrefix.size() + kRandomLetters == TPendingFile::TempNameLength);

std::string RandomLetters(int count)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating NUL, so indices 0 to 61 cover exactly the 62 letters and
    // digits.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += kLetters[pick(generator)];
    return letters;
}

// A final path that is a symbolic link is replaced where the link points.
std::string ReplacedPath(const std::string& path)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char target[PATH_MAX];
    // realpath follows the whole chain of links; when it fails the link's own path is used.
    return realpath(path.c_str(), target) ? std::string(target) : path;
}

bool IsTempName(std::string_view name)
{
    // Exactly ".vt" followed by eight letters or digits, the form Create produces.
    if (name.size() != TPendingFile::TempNameLength || name.substr(0, kTempPrefix.size()) != kTempPrefix)
        return false;
    for (const char c : name.substr(kTempPrefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

}  // namespace

TPendingFile::TPendingFile(std::string tempPath, std::string finalPath, int lockDescriptor)
    : m_lock(lockDescriptor), m_tempPath(std::move(tempPath)), m_finalPath(std::move(finalPath))
{
}

TPendingFile::~TPendingFile()
{
    Discard();
    Unlock();
}

void TPendingFile::Unlock()
{
    if (m_lock >= 0)
        close(m_lock);  // releases the flock
    m_lock = -1;
}

int TPendingFile::RemoveAbandoned(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!IsTempName(entry->d_name))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        // O_NOFOLLOW makes open fail on a symbolic link with such a name, so it is skipped.
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            continue;
        // A writer that lives holds the lock; one that died let it go.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0)
            ++removed;
        close(descriptor);
    }
    return removed;
}

bool TPendingFile::IsSpecialFile(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::unique_ptr<TPendingFile> TPendingFile::Create(const std::string& finalPath, int& error)
{
    const std::string target = ReplacedPath(finalPath);
    struct stat info{};
    // A target that does not exist yet passes; an existing one must be writable and not a folder.
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = EISDIR;
            return nullptr;
        }
        if (access(target.c_str(), W_OK) != 0) {
            error = errno;
            return nullptr;
        }
    }
    const size_t slash = target.rfind('/');
    // Keeps the trailing slash; without a slash the temporary goes into the current folder, where
    // a relative final path also lies.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temp = folder + std::string(kTempPrefix) + RandomLetters(kRandomLetters);
        // O_EXCL fails with EEXIST when the random name is already taken, and the loop tries
        // another.
        const int descriptor = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            // Held until the file is committed or discarded (or the process ends), so that
            // RemoveAbandoned leaves a file that is being written alone.
            flock(descriptor, LOCK_EX | LOCK_NB);
            error = 0;
            return std::unique_ptr<TPendingFile>(new TPendingFile(std::move(temp), target, descriptor));
        }
        if (errno != EEXIST) {
            error = errno;
            return nullptr;
        }
    }
    error = EEXIST;
    return nullptr;
}

int TPendingFile::Commit()
{
    if (m_committed)
        return 0;
    if (m_discarded)
        return ENOENT;
    struct stat previous{};
    // Only an existing regular file lends its mode; otherwise the temporary keeps its creation
    // mode.
    if (stat(m_finalPath.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
        chmod(m_tempPath.c_str(), previous.st_mode & 07777);
    // On failure the temporary file and its lock stay, and Commit may be tried again.
    if (rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0)
        return errno;
    m_committed = true;
    Unlock();
    return 0;
}

void TPendingFile::Discard()
{
    // These flags make a second Commit or Discard do nothing, so a committed file is never
    // unlinked.
    if (m_committed || m_discarded)
        return;
    m_discarded = true;
    unlink(m_tempPath.c_str());
    Unlock();
}

}  // namespace vantrel
