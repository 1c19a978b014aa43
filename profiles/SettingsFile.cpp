/*
 * Locates system.ini and reads and writes its keys, and each getter falls back to a default when
 * its value is missing. Every write goes through Write, which first creates the file's folder, so
 * the XDG location need not exist beforehand. Reads of plain values go through StoredValue, which
 * turns the NotSet fallback into an empty string. SnapshotFolder and SnapshotPicture repair as
 * they read: a missing folder or an unknown picture type is replaced by its default and written
 * back, so they are not const and can throw on a refused write. The LastSettings keys pack the
 * boxes into one separated value and the filters into a comma list.
 */
#include "profiles/SettingsFile.h"

#include "base/ProgramFolder.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vantrel {
namespace {

constexpr const char* OutPathSection = "OutPath";
constexpr const char* OutPathKey = "OutPath";
constexpr const char* SkinSection = "skin";
constexpr const char* SkinKey = "SetSkin";
constexpr const char* SnapshotSection = "SnapShot";
constexpr const char* SnapshotFolderKey = "Dir";
constexpr const char* SnapshotPictureKey = "Picture";
constexpr const char* UpdateSection = "Update";
constexpr const char* UpdateAddressKey = "Address";
// The only picture types SnapshotPicture accepts, compared with exact case, so "png" is replaced.
constexpr std::array<std::string_view, 4> PictureTypes{"BMP", "JPG", "GIF", "PNG"};

std::string HomeFolder()
{
    // An unset or empty HOME falls back to "/", so the default output folder becomes
    // /Video_Directory.
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

}  // namespace

std::string SettingsFilePath() { return SettingsFilePath(ProgramFolder()); }

std::string SettingsFilePath(const std::string& program)
{
    // The executable's own folder is used only when it is known, RunsFromInstallation says no, and
    // the process may write there; otherwise the per-user config folder is used.
    if (!program.empty() && !RunsFromInstallation(program) && access(program.c_str(), W_OK) == 0)
        return program + "/system.ini";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    const std::string config = xdg && *xdg ? std::string(xdg) : HomeFolder() + "/.config";
    return config + "/vantrel/system.ini";
}

std::string DefaultOutputFolder() { return HomeFolder() + "/Video_Directory"; }
std::string DefaultSnapshotFolder() { return DefaultOutputFolder() + "/快照"; }

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    // The error_code overload keeps a failing check from throwing; an empty path is never a
    // folder.
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

bool EnsureFolder(const std::string& folder)
{
    std::error_code error;
    if (folder.empty())
        return false;
    // The creation's own result is ignored: success is judged by whether the folder exists
    // afterwards, which also covers a folder that was already there.
    std::filesystem::create_directories(folder, error);
    return FolderExists(folder);
}

TSettingsFile::TSettingsFile(std::string path) : m_ini(std::move(path)) {}

void TSettingsFile::Write(const char* section, const char* key, const std::string& value)
{
    // The file may live in a folder of its own (the XDG location) that the first write creates.
    const size_t slash = m_ini.Path().rfind('/');
    // slash > 0 skips a file directly under the root, such as /system.ini, whose folder would be
    // empty; a path without any slash is written without creating a folder.
    if (slash != std::string::npos && slash > 0)
        EnsureFolder(m_ini.Path().substr(0, slash));
    m_ini.WriteString(section, key, value);
}

std::string TSettingsFile::StoredValue(const char* section, const char* key) const
{
    const std::string value = m_ini.ReadString(section, key, std::string(NotSet));
    // A stored value that is literally the NotSet text cannot be told from a missing key and reads
    // as empty.
    return value == NotSet ? std::string() : value;
}

std::string TSettingsFile::StartupOutputFolder(std::string& error)
{
    error.clear();
    const std::string stored = StoredValue(OutPathSection, OutPathKey);
    // A stored folder is returned without rewriting the file; one that cannot be created falls
    // through to the default.
    if (!stored.empty() && EnsureFolder(stored))
        return stored;
    // No usable stored folder, or one that cannot be created: the default, written back.
    const std::string folder = DefaultOutputFolder();
    EnsureFolder(folder);
    try {
        // The write is tried before the folder check, so when both fail the caller sees the
        // write's message.
        Write(OutPathSection, OutPathKey, folder);
    } catch (const TIniWriteError& failure) {
        error = failure.what();
        return {};
    }
    if (!FolderExists(folder)) {
        error = "Cannot create the folder " + folder;
        return {};
    }
    return folder;
}

std::string TSettingsFile::ConfiguredOutputFolder() const
{
    const std::string stored = StoredValue(OutPathSection, OutPathKey);
    // The stored text is returned as it is, without checking that the folder exists.
    return stored.empty() ? DefaultOutputFolder() : stored;
}

bool TSettingsFile::SaveOutputFolder(const std::string& folder)
{
    // A folder that does not exist is refused before anything is written, so the file keeps its
    // previous value.
    if (!FolderExists(folder))
        return false;
    Write(OutPathSection, OutPathKey, folder);
    return true;
}

std::string TSettingsFile::Skin() const { return m_ini.ReadString(SkinSection, SkinKey, std::string(NotSet)); }

void TSettingsFile::SaveSkin(const std::string& value) { Write(SkinSection, SkinKey, value); }

std::string TSettingsFile::SnapshotFolder()
{
    std::string folder = StoredValue(SnapshotSection, SnapshotFolderKey);
    if (folder.empty()) {
        folder = DefaultSnapshotFolder();
        EnsureFolder(folder);
        // Only a missing value is written back; a stored folder is recreated if needed but not
        // rewritten, and EnsureFolder's result is not checked in either branch.
        Write(SnapshotSection, SnapshotFolderKey, folder);
        return folder;
    }
    EnsureFolder(folder);
    return folder;
}

bool TSettingsFile::SaveSnapshotFolder(const std::string& folder)
{
    if (!FolderExists(folder))
        return false;
    Write(SnapshotSection, SnapshotFolderKey, folder);
    return true;
}

std::string TSettingsFile::UpdateAddress() const
{
    const std::string address = StoredValue(UpdateSection, UpdateAddressKey);
    return address.empty() ? std::string(DefaultUpdateAddress) : address;
}

std::string TSettingsFile::SnapshotPicture()
{
    // Read with the NotSet fallback, so a missing key matches none of the types and is repaired
    // below.
    const std::string value = m_ini.ReadString(SnapshotSection, SnapshotPictureKey, std::string(NotSet));
    for (std::string_view type : PictureTypes)
        if (value == type)
            return value;
    Write(SnapshotSection, SnapshotPictureKey, "BMP");
    return "BMP";
}

void TSettingsFile::SaveSnapshotPicture(const std::string& value)
{
    Write(SnapshotSection, SnapshotPictureKey, value);
}

}  // namespace vantrel

namespace vantrel {
namespace {

constexpr const char* kLastSection = "LastSettings";
// The boxes' items are kept in one value, in box order; no item holds this separator.
constexpr char kItemSeparator = '|';

}  // namespace

TUserChoices TSettingsFile::LastChoices() const
{
    TUserChoices choices;
    const std::string format = StoredValue(kLastSection, "FormatType");
    int formatType = 0;
    // The whole value must parse as a positive integer; "12x", "0" or an empty value leave the
    // choices default-constructed.
    const auto [end, error] = std::from_chars(format.data(), format.data() + format.size(), formatType);
    if (error != std::errc() || end != format.data() + format.size() || formatType <= 0)
        return choices;
    choices.FormatType = formatType;
    const std::string boxes = StoredValue(kLastSection, "Boxes");
    size_t start = 0;
    // Splits in box order: "a||b" gives "a", "", "b", after which start is 5, past the end, and
    // the loop stops; boxes beyond the stored pieces keep their defaults and pieces beyond
    // BoxCount are ignored.
    for (int i = 0; i < BoxCount && start <= boxes.size(); ++i) {
        size_t stop = boxes.find(kItemSeparator, start);
        if (stop == std::string::npos)
            stop = boxes.size();
        choices.Boxes[i] = boxes.substr(start, stop - start);
        start = stop + 1;
    }
    // Wrapping the list in commas makes each name match only as a whole entry: with "A,B" stored,
    // ",A," is found in ",A,B," but a name that is only a prefix of another is not.
    const std::string filters = "," + StoredValue(kLastSection, "Filters") + ",";
    for (int i = 0; i < FilterBoxCount; ++i)
        choices.Filters[i] =
            filters.find("," + std::string(FilterName(static_cast<FilterBox>(i))) + ",") != std::string::npos;
    return choices;
}

void TSettingsFile::SaveLastChoices(const TUserChoices& choices)
{
    std::string boxes;
    for (int i = 0; i < BoxCount; ++i)
        boxes += (i ? std::string(1, kItemSeparator) : std::string()) + choices.Boxes[i];
    std::string filters;
    for (int i = 0; i < FilterBoxCount; ++i)
        if (choices.Filters[i])
            filters += (filters.empty() ? "" : ",") + std::string(FilterName(static_cast<FilterBox>(i)));
    Write(kLastSection, "FormatType", std::to_string(choices.FormatType));
    Write(kLastSection, "Boxes", boxes);
    Write(kLastSection, "Filters", filters);
}

}  // namespace vantrel
