// TSettingsFile: the program's settings file system.ini, where it lives, and its keys with their
// defaults and read-and-repair rules.
#pragma once

#include "profiles/DialogBoxes.h"
#include "profiles/IniFile.h"

#include <string>
#include <string_view>

namespace vantrel {

// The value every key reads as when it is missing.
inline constexpr std::string_view NotSet = "Error";

// Where the update check downloads the update information from unless "Update"/"Address" says
// otherwise.
inline constexpr std::string_view DefaultUpdateAddress = "https://vantrel.org/update/update.ini";

// system.ini beside the executable when that folder is writable and not an installation's bin
// folder, else $XDG_CONFIG_HOME/vantrel/system.ini (~/.config/vantrel/system.ini when
// XDG_CONFIG_HOME is unset).
std::string SettingsFilePath(const std::string& programFolder);
std::string SettingsFilePath();
// $HOME/Video_Directory and $HOME/Video_Directory/快照.
std::string DefaultOutputFolder();
std::string DefaultSnapshotFolder();

// Creates the folder with its missing parents; true when it exists afterwards.
bool EnsureFolder(const std::string& folder);
bool FolderExists(const std::string& folder);

class TSettingsFile {
public:
    explicit TSettingsFile(std::string path = SettingsFilePath());

    TIniFile& Ini() { return m_ini; }
    const std::string& Path() const { return m_ini.Path(); }

    // The output folder at start-up: the stored folder (created when missing), or else the default
    // folder, created and written. Empty when even the default cannot be created and written;
    // `error` then says why ("Unable to write to ..." when the file refused the write).
    std::string StartupOutputFolder(std::string& error);
    // The stored output folder when it is usable, else the default; reads only, never writes or
    // creates anything (for the command-line converter).
    std::string ConfiguredOutputFolder() const;
    // After the user chose a folder: written only when it exists. Throws TIniWriteError.
    bool SaveOutputFolder(const std::string& folder);

    // "skin"/"SetSkin": "skin1" .. "skin18", or NotSet.
    std::string Skin() const;
    void SaveSkin(const std::string& value);

    // The snapshot folder as a snapshot uses it: a missing value becomes the default folder,
    // which is written; the folder is created when missing. Throws TIniWriteError.
    std::string SnapshotFolder();
    // Written only when the folder exists. Throws TIniWriteError.
    bool SaveSnapshotFolder(const std::string& folder);

    // "Update"/"Address", or DefaultUpdateAddress when missing or empty. Only read: the key is
    // set by hand, to point the program at another server.
    std::string UpdateAddress() const;

    // "BMP", "JPG", "GIF" or "PNG"; anything else (missing, other case, unknown) is replaced by
    // "BMP", which is written. Throws TIniWriteError.
    std::string SnapshotPicture();
    void SaveSnapshotPicture(const std::string& value);

    // "LastSettings": the format last confirmed and the items the user picked for it, which the
    // chooser and the settings dialog start on. FormatType 0 when nothing was kept.
    TUserChoices LastChoices() const;
    // Throws TIniWriteError.
    void SaveLastChoices(const TUserChoices& choices);

private:
    void Write(const char* section, const char* key, const std::string& value);
    // A stored value, or empty when it is missing or NotSet.
    std::string StoredValue(const char* section, const char* key) const;

    TIniFile m_ini;
};

}  // namespace vantrel
