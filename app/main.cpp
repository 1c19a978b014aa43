// vantrel: the desktop batch converter. It takes no arguments; its settings live in system.ini.
#include "app/AppWindows.h"
#include "app/DesktopWorld.h"
#include "app/MainThreadPump.h"
#include "app/PreviewWindow.h"
#include "profiles/SettingsFile.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a display there is no window to show: say where headless conversion lives.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("vantrel: no display (DISPLAY and WAYLAND_DISPLAY are unset); for headless batch "
                   "conversion use vantrel-cli\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    vantrel::TMainThreadPump pump;
    vantrel::InstallQtPreviewWindows();
    vantrel::TDesktopWorld world;
    vantrel::TAppWindows windows = vantrel::CreateAppWindows(world, vantrel::TAppPlaces::Installed());
    windows.Main->show();
    return app.exec();
}
