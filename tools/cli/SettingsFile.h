// The output folder that the program's settings file (system.ini) names.
#pragma once

#include <optional>
#include <string>

namespace vantrel::cli {

// system.ini beside the executable when that folder is writable, else
// $XDG_CONFIG_HOME/vantrel/system.ini (~/.config when XDG_CONFIG_HOME is unset).
std::string SettingsFilePath();

// The value of KEY in [SECTION] of an INI file; nothing when the file or the key is missing.
std::optional<std::string> ReadIniValue(const std::string& file, const std::string& section, const std::string& key);

// "OutPath"/"OutPath" of the settings file; $HOME/Video_Directory when the file, the key or a
// usable value ("Error" and empty are not) is missing. The file is only read, never written.
std::string DefaultOutputFolder();

}  // namespace vantrel::cli
