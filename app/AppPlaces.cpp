/*
 * Builds the installed places from the folder helpers, and derives the update file's path from the
 * settings file's path.
 */
#include "app/AppPlaces.h"

#include "app/QueueStore.h"
#include "base/ProgramFolder.h"
#include "profiles/SettingsFile.h"
#include "ui/Skin.h"

namespace vantrel {

TAppPlaces TAppPlaces::Installed()
{
    return {ShippedFilesFolder(), SettingsFilePath(), DefaultQueueFile().toStdString()};
}

std::string TAppPlaces::UpdateFile() const
{
    const size_t slash = SettingsFile.rfind('/');
    // "/a/b/system.ini" gives "/a/b/update.ini"; a bare "system.ini" with no slash gives
    // "./update.ini".
    return (slash == std::string::npos ? std::string(".") : SettingsFile.substr(0, slash)) + "/update.ini";
}

void ApplySavedSkin(QWidget* window, const TAppPlaces& places)
{
    ApplySkin(window, TSettingsFile(places.SettingsFile).Skin(), places.ProgramFolder);
}

}  // namespace vantrel
