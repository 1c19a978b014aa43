#include "app/AppWindows.h"

namespace vantrel {

TAppWindows::~TAppWindows()
{
    // The chooser runs the settings dialog, and both write into the main window's settings.
    Chooser.reset();
    Settings.reset();
    Main.reset();
}

TAppWindows CreateAppWindows(TOutsideWorld& world, const std::string& settingsPath)
{
    TAppWindows windows;
    windows.Main = std::make_unique<TForm1>(world, settingsPath);
    TForm1* main = windows.Main.get();
    windows.Settings = std::make_unique<TForm8>(
        main->OutputSettings(), [main] { return main->OutputFolder(); }, world, settingsPath);
    windows.Chooser = std::make_unique<TForm7>(main->OutputSettings(), *windows.Settings, world, settingsPath);
    main->SetDialogs(windows.Chooser.get(), windows.Settings.get());
    return windows;
}

}  // namespace vantrel
