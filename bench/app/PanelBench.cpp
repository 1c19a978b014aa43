// In-process measures of the main window's player panel, for bench/panel.sh:
//   vantrel-bench-panel first-picture FILE OTHER RUNS
//       milliseconds from selecting FILE's row (after OTHER's row, a plain blue video) to its
//       first picture on the screen in the panel, and from the selection to the selection
//       handler's return (the file opened), one line per run
//   vantrel-bench-panel play FILE SECONDS
//       FILE selected and played in the panel for SECONDS: the process's CPU seconds meanwhile
// The windows are the program's own; the open dialog is answered by this program.
#include "BenchWaiting.h"
#include "BenchWorld.h"

#include "app/AppWindows.h"
#include "app/MainThreadPump.h"
#include "base/ProgramFolder.h"
#include "profiles/IniFile.h"
#include "ui/VideoPanel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace vantrel;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TPanelBench {
public:
    TPanelBench()
    {
        const std::string settings = (m_folder.path() + QStringLiteral("/system.ini")).toStdString();
        TIniFile(settings).WriteString("OutPath", "OutPath", m_folder.path().toStdString());
        m_windows = CreateAppWindows(m_world, {vantrel::ProgramFolder(), settings});
        m_windows.Main->show();
        WaitUntil([&] { return m_windows.Main->isVisible(); });
    }

    // Adds the file with format 501 (its row is selected, so it opens in the panel).
    void Add(const QString& file)
    {
        m_world.NextFile = file;
        TForm7& chooser = *m_windows.Chooser;
        TForm8& settings = *m_windows.Settings;
        WhenVisible(&chooser, [&chooser, &settings] {
            chooser.Pages()->setCurrentIndex(0);
            chooser.PageList(0)->setCurrentRow(1);
            WhenVisible(&settings, [&settings] { settings.OkButton()->click(); });
            chooser.NextButton()->click();
        });
        m_windows.Main->findChild<QAction*>(QStringLiteral("addOneAction"))->trigger();
    }

    void Select(int row)
    {
        QTableView* list = m_windows.Main->JobList();
        list->selectionModel()->setCurrentIndex(m_windows.Main->Jobs().index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The panel as Qt paints it.
    QImage Panel() { return m_windows.Main->VideoPanel()->grab().toImage().convertToFormat(QImage::Format_RGB888); }

    // How far the panel's middle is from black and from blue (the other file's picture).
    static bool ShowsTestPicture(const QImage& panel)
    {
        if (panel.isNull())
            return false;
        long level = 0, fromBlue = 0, count = 0;
        for (int y = panel.height() / 4; y < panel.height() * 3 / 4; y += 2) {
            const uchar* p = panel.constScanLine(y);
            for (int x = panel.width() / 4; x < panel.width() * 3 / 4; x += 2, ++count) {
                const uchar* rgb = p + x * 3;
                level += rgb[0] + rgb[1] + rgb[2];
                fromBlue += rgb[0] + rgb[1] + (255 - rgb[2]);
            }
        }
        return count > 0 && level / count > 90 && fromBlue / count > 150;
    }

    // Whether the panel paints the test picture: looked at in the picture handed to the panel,
    // each new one once, and only then in the panel painted. Grabbing the panel at every check
    // would take the processor from the player whose speed is measured.
    bool PaintsTestPicture()
    {
        const QImage handed = m_windows.Main->VideoPanel()->Picture();
        if (handed.isNull() || handed.cacheKey() == m_otherPicture)
            return false;
        if (!ShowsTestPicture(handed.convertToFormat(QImage::Format_RGB888))) {
            m_otherPicture = handed.cacheKey();
            return false;
        }
        return ShowsTestPicture(Panel());
    }

    void FirstPicture(const QString& file, const QString& other, int runs)
    {
        Add(other);
        Add(file);
        for (int run = 0; run < runs; ++run) {
            Select(0);  // the blue video
            if (!WaitUntil([&] { return !ShowsTestPicture(Panel()); }, 10000))
                std::fprintf(stderr, "run %d: the blue video's picture did not replace the test picture\n", run);
            QApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            Select(1);
            const double selected = clock.nsecsElapsed() / 1e6;
            if (!WaitUntil([&] { return PaintsTestPicture(); }, 10000)) {
                std::fprintf(stderr, "run %d: no picture in the panel within 10 s\n", run);
                continue;
            }
            std::printf("%.1f %.1f\n", clock.nsecsElapsed() / 1e6, selected);
            std::fflush(stdout);
        }
    }

    void Play(const QString& file, double seconds)
    {
        Add(file);
        WaitUntil([&] { return ShowsTestPicture(Panel()); });
        const double before = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        m_windows.Main->PlayPreview();
        // The window idles in its event loop meanwhile, as it does for a user.
        WaitUntil([&] { return clock.elapsed() >= seconds * 1000; }, 600000, 100);
        std::printf("%.3f\n", CpuSeconds() - before);
    }

private:
    QTemporaryDir m_folder;
    TBenchWorld m_world;
    TAppWindows m_windows;
    qint64 m_otherPicture = 0;  // the last picture handed over that was not the test picture
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMainThreadPump pump;
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    TPanelBench bench;
    if (mode == QStringLiteral("first-picture") && arguments.size() == 5) {
        bench.FirstPicture(arguments[2], arguments[3], arguments[4].toInt());
        return 0;
    }
    if (mode == QStringLiteral("play") && arguments.size() == 4) {
        bench.Play(arguments[2], arguments[3].toDouble());
        return 0;
    }
    std::fprintf(stderr, "usage: vantrel-bench-panel first-picture FILE OTHER RUNS | play FILE SECONDS\n");
    return 2;
}
