/*
 * Creates the windows in a fixed order and hands the main window raw pointers to its dialogs. The
 * windows are destroyed in reverse order, both in the destructor and before a move assignment
 * replaces them.
 */
#include "app/AppWindows.h"

namespace vantrel {

TAppWindows::~TAppWindows() { Free(); }

TAppWindows& TAppWindows::operator=(TAppWindows&& other)
{
    if (this != &other) {
        // Freeing first, in Free's order, keeps Main from being replaced and destroyed while the
        // dialogs that hang on it still exist.
        Free();
        Main = std::move(other.Main);
        About = std::move(other.About);
        Update = std::move(other.Update);
        Settings = std::move(other.Settings);
        Chooser = std::move(other.Chooser);
        Information = std::move(other.Information);
    }
    return *this;
}

void TAppWindows::Free()
{
    // The chooser runs the settings dialog, and both write into the main window's settings.
    Information.reset();
    // The chooser goes before Settings because it holds a reference to the settings dialog.
    Chooser.reset();
    Settings.reset();
    Update.reset();
    About.reset();
    Main.reset();
}

TAppWindows CreateAppWindows(TOutsideWorld& world, const TAppPlaces& places)
{
    TAppWindows windows;
    windows.Main = std::make_unique<TForm1>(world, places);
    TForm1* main = windows.Main.get();
    // About, Update and Information take the main window as their Qt parent.
    windows.About = std::make_unique<TForm4>(world, places, main);
    windows.Update = std::make_unique<TForm6>(world, places, main);
    windows.Settings = std::make_unique<TForm8>(
        main->OutputSettings(), [main] { return main->OutputFolder(); }, world, places);
    // Settings must already exist here, because the chooser keeps a reference to it.
    windows.Chooser = std::make_unique<TForm7>(main->OutputSettings(), *windows.Settings, world, places);
    windows.Information = std::make_unique<TForm9>(world, places, main);
    main->SetDialogs({.About = windows.About.get(),
                      .Update = windows.Update.get(),
                      .Chooser = windows.Chooser.get(),
                      .Settings = windows.Settings.get(),
                      .Information = windows.Information.get()});
    // Moving the unique_ptrs leaves the windows where they are, so the pointers handed to main
    // stay valid.
    return windows;
}

}  // namespace vantrel
