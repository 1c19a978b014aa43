// vantrel [--lang zh|en] [FILE|FOLDER...]: the desktop batch converter; named files and folders
// are added as one batch once the window shows, to the window already open when there is one. The windows speak Chinese in a Chinese locale and
// English elsewhere unless --lang says otherwise. Its settings live in system.ini;
// `vantrel --version` prints its version without opening a window.
#include "app/AppWindows.h"
#include "app/DesktopWorld.h"
#include "app/DroppedFiles.h"
#include "app/Language.h"
#include "app/MainThreadPump.h"
#include "app/PreviewWindow.h"
#include "app/ProgramInfo.h"
#include "app/SingleInstance.h"
#include "profiles/SettingsFile.h"

#include <QApplication>
#include <QLocale>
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

// The user's preferred language for texts as the system reports it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), e.g. "zh-CN" or "en-US".
QString PreferredUiLanguage() { return QLocale::system().uiLanguages().value(0); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", vantrel::ProgramTitle, vantrel::ProgramVersion);
        return 0;
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const vantrel::TLanguageChoice choice = vantrel::ChooseLanguage(arguments, QString()); !choice.Language) {
        std::fprintf(stderr, "vantrel: %s\n", qPrintable(choice.Error));
        return 2;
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
    const vantrel::TAppPlaces places = vantrel::TAppPlaces::Installed();
    const vantrel::TLanguageChoice language =
        vantrel::ChooseLanguage(QApplication::arguments().mid(1), PreferredUiLanguage());
    if (!vantrel::InstallLanguage(app, *language.Language, places.ProgramFolder))
        std::fprintf(stderr, "vantrel: the English translation is missing from %s/translations; the windows "
                             "speak Chinese\n",
                     places.ProgramFolder.c_str());
    // One window per user: a window that runs already takes the files named here.
    const QStringList paths = vantrel::CommandLinePaths(language.Remaining);
    vantrel::TSingleInstance instance;
    if (instance.HandOver(paths))
        return 0;
    if (!instance.Listen())
        std::fputs("vantrel: cannot listen for later starts; each start opens its own window\n", stderr);

    vantrel::TDesktopWorld world;
    vantrel::TAppWindows windows = vantrel::CreateAppWindows(world, places);
    windows.Main->show();
    windows.Main->OfferRestore();
    // Files named on the command line are added as a batch once the window shows.
    if (!paths.isEmpty())
        QTimer::singleShot(0, windows.Main.get(), [&windows, paths] { windows.Main->AddFiles(paths); });
    QObject::connect(&instance, &vantrel::TSingleInstance::FilesArrived, windows.Main.get(),
                     [&windows](const QStringList& handed) { windows.Main->TakeFilesFromAnotherStart(handed); });
    return app.exec();
}
