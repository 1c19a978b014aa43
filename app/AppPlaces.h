// TAppPlaces: where the windows find the files the program ships with and keep the files it writes.
#pragma once

#include <string>
#include <utility>

class QWidget;

namespace vantrel {

struct TAppPlaces {
    TAppPlaces() = default;
    TAppPlaces(std::string programFolder, std::string settingsFile, std::string queueFile = {})
        : ProgramFolder(std::move(programFolder)), SettingsFile(std::move(settingsFile)), QueueFile(std::move(queueFile))
    {
    }

    std::string ProgramFolder;  // skins/, help/ and sounds/ sit here
    std::string SettingsFile;   // system.ini
    std::string QueueFile;      // the job list kept across runs; empty: kept nowhere

    // The folder of the shipped files (beside the executable, or <prefix>/share/vantrel once
    // installed) and the settings file's usual location.
    static TAppPlaces Installed();

    // update.ini, kept beside the settings file: that is the program folder whenever the
    // program may write there.
    std::string UpdateFile() const;
};

// Gives the window the look the settings file names; every window runs this when it is shown.
void ApplySavedSkin(QWidget* window, const TAppPlaces& places);

}  // namespace vantrel
