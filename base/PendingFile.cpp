#include "base/PendingFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {
namespace {

constexpr int kNameAttempts = 100;
// Hidden, so that folder scans pass temporary files over.
constexpr std::string_view kTempPrefix = ".vt";
constexpr int kRandomLetters = 8;
static_assert(kTempPrefix.size() + kRandomLetters == TPendingFile::TempNameLength);

std::string RandomLetters(int count)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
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
    return realpath(path.c_str(), target) ? std::string(target) : path;
}

}  // namespace

TPendingFile::TPendingFile(std::string tempPath, std::string finalPath)
    : m_tempPath(std::move(tempPath)), m_finalPath(std::move(finalPath))
{
}

TPendingFile::~TPendingFile() { Discard(); }

bool TPendingFile::IsSpecialFile(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::unique_ptr<TPendingFile> TPendingFile::Create(const std::string& finalPath, int& error)
{
    const std::string target = ReplacedPath(finalPath);
    struct stat info{};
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
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temp = folder + std::string(kTempPrefix) + RandomLetters(kRandomLetters);
        const int descriptor = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            error = 0;
            return std::unique_ptr<TPendingFile>(new TPendingFile(std::move(temp), target));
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
    if (stat(m_finalPath.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
        chmod(m_tempPath.c_str(), previous.st_mode & 07777);
    if (rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0)
        return errno;
    m_committed = true;
    return 0;
}

void TPendingFile::Discard()
{
    if (m_committed || m_discarded)
        return;
    m_discarded = true;
    unlink(m_tempPath.c_str());
}

}  // namespace vantrel
