// Converts a list in the real main window until it is killed: the windows keep their settings and
// job list in the folder of the first argument, the further arguments are added as one batch
// (format 501, one file at a time) and converted. Prints "ROW STATUS" at each change of a row's
// status, after the window has saved its list.
#include "AppTestSupport.h"

#include <QApplication>

#include <cstdio>

using namespace vantrel;
using namespace vantrel::test;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3)
        return 2;
    TMainThreadPump pump;
    TAppFixture app(argv[1]);
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    AddSeveral(app, files, 501);
    Control<QComboBox>(app.Main(), "afterAllCombo")->setCurrentIndex(0);
    // The list is saved within each change of the model; this reports after it.
    QObject::connect(&app.Main().Jobs(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& first) {
        std::printf("%d %s\n", first.row(), qPrintable(Status(app.Main(), first.row())));
        std::fflush(stdout);
    });
    Convert(app);
    return application.exec();
}
