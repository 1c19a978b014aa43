// vantrel [FILE|FOLDER...]: the desktop batch converter; named files and folders are added as one
// batch once the window shows. Its settings live in system.ini; `vantrel --version` prints its
// version without opening a window.
#include "app/AppWindows.h"
#include "app/DesktopWorld.h"
#include "app/DroppedFiles.h"
#include "app/MainThreadPump.h"
#include "app/PreviewWindow.h"
#include "app/ProgramInfo.h"
#include "profiles/SettingsFile.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", vantrel::ProgramTitle, vantrel::ProgramVersion);
        return 0;
    }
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
    // Files named on the command line are added as a batch once the window shows.
    const QStringList paths = vantrel::CommandLinePaths(QApplication::arguments().mid(1));
    if (!paths.isEmpty())
        QTimer::singleShot(0, windows.Main.get(), [&windows, paths] { windows.Main->AddFiles(paths); });
    return app.exec();
}
