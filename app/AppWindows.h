// The program's windows, created in their defined order and wired to each other.
#pragma once

#include "app/ChooserWindow.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"

#include <memory>
#include <string>

namespace vantrel {

// Owns the windows; the dialogs go before the main window whose settings they fill.
struct TAppWindows {
    std::unique_ptr<TForm1> Main;
    std::unique_ptr<TForm8> Settings;
    std::unique_ptr<TForm7> Chooser;

    TAppWindows() = default;
    TAppWindows(TAppWindows&&) = default;
    TAppWindows& operator=(TAppWindows&&) = default;
    ~TAppWindows();
};

// The main window first, then the format chooser and the settings dialog.
TAppWindows CreateAppWindows(TOutsideWorld& world, const std::string& settingsPath);

}  // namespace vantrel
