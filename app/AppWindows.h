// The program's windows, created in their defined order and wired to each other.
#pragma once

#include "app/AboutForm.h"
#include "app/AppPlaces.h"
#include "app/ChooserWindow.h"
#include "app/InfoForm.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/UpdateForm.h"

#include <memory>

namespace vantrel {

// Owns the windows; the dialogs go before the main window whose settings they fill.
struct TAppWindows {
    std::unique_ptr<TForm1> Main;
    std::unique_ptr<TForm4> About;
    std::unique_ptr<TForm6> Update;
    std::unique_ptr<TForm8> Settings;
    std::unique_ptr<TForm7> Chooser;
    std::unique_ptr<TForm9> Information;

    TAppWindows() = default;
    TAppWindows(TAppWindows&&) = default;
    TAppWindows& operator=(TAppWindows&& other);
    ~TAppWindows();

private:
    // Frees the windows in the order that keeps every pointer valid: the dialogs are children of
    // the main window, so they go first.
    void Free();
};

// The main window first, then the about box, the update dialog, the settings dialog, the format
// chooser that runs it, and the information dialog.
TAppWindows CreateAppWindows(TOutsideWorld& world, const TAppPlaces& places);

}  // namespace vantrel
