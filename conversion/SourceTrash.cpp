/*
 * Moves a file into the user's trash: the home trash when the file shares its device, or else a
 * .Trash-<uid> folder at the top of the file's mount. Each try reserves a name by creating its
 * .trashinfo exclusively, writes the record, and only then renames the file into files/ without
 * replacing anything. A failed step removes the info it made. TrashVerifiedSource refuses when the
 * source and the output are one file, before anything is moved.
 */
#include "conversion/SourceTrash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <cctype>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

struct TTrashFolder {
    fs::path Root;        // holds files/ and info/
    fs::path PathsFrom;   // .trashinfo paths are relative to this folder; empty: absolute
};

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool SameDevice(const fs::path& a, const fs::path& b)
{
    struct stat first{}, second{};
    // A path that cannot be stat'ed counts as being on another device.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

// Creates the folder and its files/ and info/ (owner only, as the trash's owner is the user).
bool MakeTrashFolder(const fs::path& root)
{
    std::error_code error;
    // Its error is not checked here; the folder tests at the end decide.
    fs::create_directories(root, error);
    // Mode 0700 keeps the folders the user's own; a folder that already exists passes.
    for (const char* part : {"files", "info"})
        if (::mkdir((root / part).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return fs::is_directory(root / "files") && fs::is_directory(root / "info");
}

fs::path HomeTrash()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME falls back to HOME.
    if (dataHome && *dataHome == '/')
        return fs::path(dataHome) / "Trash";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".local/share/Trash";
}

// The top of the mount that holds `file`: the last folder upwards on the same device.
fs::path MountTop(const fs::path& file)
{
    fs::path top = file.parent_path();
    // Example: "/media/disk/video/a.avi" on a disk mounted at "/media/disk" climbs to
    // "/media/disk", because its parent is on another device.
    while (top.has_parent_path() && top != top.root_path() && SameDevice(top.parent_path(), file))
        top = top.parent_path();
    return top;
}

std::optional<TTrashFolder> TrashFolderFor(const fs::path& file, std::string& whyNot)
{
    const fs::path home = HomeTrash();
    fs::path homeBase = home;
    // The home trash may not exist yet, so its nearest existing ancestor stands in for it when the
    // devices are compared.
    while (!homeBase.empty() && !fs::exists(homeBase) && homeBase.has_parent_path() && homeBase != homeBase.root_path())
        homeBase = homeBase.parent_path();
    if (SameDevice(homeBase, file)) {
        if (MakeTrashFolder(home))
            return TTrashFolder{home, {}};
        whyNot = SystemError("cannot make the trash " + home.string());
        return std::nullopt;
    }
    const fs::path top = MountTop(file);
    // The numeric user id gives each user of a shared mount a separate folder.
    const fs::path topTrash = top / (".Trash-" + std::to_string(::getuid()));
    if (MakeTrashFolder(topTrash))
        return TTrashFolder{topTrash, top};
    whyNot = SystemError("cannot make the trash " + topTrash.string());
    return std::nullopt;
}

// The path as a URL path: every byte but the unreserved ones and '/' percent-encoded.
std::string EncodedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        // Example: "/a b.avi" becomes "/a%20b.avi".
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::string TrashInfo(const std::string& path)
{
    // Local time without a zone, to the second.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + EncodedPath(path) + "\nDeletionDate=" + date + "\n";
}

// "name", then "name.2", "name.3", ... before the extension, until both the entry and its
// .trashinfo are free.
std::string CandidateName(const fs::path& file, int attempt)
{
    // Example: "clip.avi" is tried first, then "clip.2.avi" and "clip.3.avi"; a name without an
    // extension goes "name", then "name.2".
    if (attempt == 1)
        return file.filename().string();
    return file.stem().string() + "." + std::to_string(attempt) + file.extension().string();
}

bool WriteAll(int descriptor, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t now = ::write(descriptor, text.data() + written, text.size() - written);
        // A write cut off by a signal is retried; a write of zero bytes or an error gives false.
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            return false;
        written += static_cast<size_t>(now);
    }
    return true;
}

}  // namespace

TTrashResult MoveToTrash(const std::string& path)
{
    std::error_code error;
    const fs::path file = fs::absolute(path, error).lexically_normal();
    // symlink_status looks at the entry itself, so a dangling symbolic link is still trashed.
    if (error || !fs::exists(fs::symlink_status(file)))
        return {{}, "no such file: " + path};
    TTrashResult result;
    const std::optional<TTrashFolder> trash = TrashFolderFor(file, result.Error);
    if (!trash)
        return result;
    // Example: "/media/disk/video/a.avi" in the trash at "/media/disk" is recorded as
    // "video/a.avi".
    const std::string recorded =
        trash->PathsFrom.empty() ? file.string() : file.lexically_relative(trash->PathsFrom).string();
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = CandidateName(file, attempt);
        const fs::path info = trash->Root / "info" / (name + ".trashinfo");
        // O_EXCL makes the creation of the .trashinfo the claim on the name; an existing one sends
        // the loop on to the next name.
        const int descriptor = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return {{}, SystemError("cannot write " + info.string())};
        }
        const bool written = WriteAll(descriptor, TrashInfo(recorded));
        // A failed close counts as a failed write, and the unfinished info is removed.
        if (::close(descriptor) != 0 || !written) {
            ::unlink(info.c_str());
            return {{}, SystemError("cannot write " + info.string())};
        }
        const fs::path target = trash->Root / "files" / name;
        // RENAME_NOREPLACE refuses an existing entry in files/ rather than overwriting it.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {target.string(), {}};
        // Saved because unlink may change errno before SystemError reads it.
        const int why = errno;
        ::unlink(info.c_str());
        if (why == EEXIST)
            continue;  // an entry without its .trashinfo: leave it and take the next name
        errno = why;
        return {{}, SystemError("cannot move " + file.string() + " to " + target.string())};
    }
    return {{}, "no free name in the trash for " + file.string()};
}

TTrashResult TrashVerifiedSource(const std::string& source, const std::string& output)
{
    std::error_code error;
    // fs::equivalent compares the files on disk, so links and other spellings of one file are
    // caught; a failed comparison moves nothing.
    const bool same = fs::equivalent(source, output, error);
    if (error)
        return {{}, "cannot compare " + source + " with " + output + ": " + error.message()};
    if (same)
        return {{}, "the output is the source itself"};
    return MoveToTrash(source);
}

}  // namespace vantrel
