// In-process measures of the application window, for bench/app.sh:
//   vantrel-bench-app confirm FILE RUNS
//       milliseconds from "确定" in the settings dialog to the new row painted in the job list,
//       one line per run (format 501; the list is cleared between runs)
//   vantrel-bench-app responsiveness FILE FILE
//       while both files convert at two jobs, the lateness of a repeating zero-length timer:
//       count, median, 99th and 99.9th percentile and maximum in milliseconds
// The windows are the program's own; only the outside world is answered by this program.
#include "BenchWaiting.h"
#include "BenchWorld.h"

#include "app/AppWindows.h"
#include "app/MainThreadPump.h"
#include "base/ProgramFolder.h"
#include "profiles/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vantrel;

namespace {

class TBench {
public:
    TBench()
    {
        m_out = m_folder.path() + QStringLiteral("/out");
        QDir().mkpath(m_out);
        const std::string settings = (m_folder.path() + QStringLiteral("/system.ini")).toStdString();
        TIniFile(settings).WriteString("OutPath", "OutPath", m_out.toStdString());
        m_windows = CreateAppWindows(m_world, {vantrel::ProgramFolder(), settings});
        m_windows.Main->show();
        WaitUntil([&] { return m_windows.Main->isVisible(); });
    }

    QAction* Action(const char* name) { return m_windows.Main->findChild<QAction*>(QString::fromLatin1(name)); }

    // Adds the file with format 501; `beforeConfirm` runs when the settings dialog shows, just
    // before "确定" is clicked.
    void Add(const QString& file, const std::function<void()>& beforeConfirm = {})
    {
        m_world.NextFile = file;
        TForm7& chooser = *m_windows.Chooser;
        TForm8& settings = *m_windows.Settings;
        WhenVisible(&chooser, [&chooser, &settings, beforeConfirm] {
            chooser.Pages()->setCurrentIndex(0);
            chooser.PageList(0)->setCurrentRow(1);  // 501
            WhenVisible(&settings, [&settings, beforeConfirm] {
                if (beforeConfirm)
                    beforeConfirm();
                settings.OkButton()->click();
            });
            chooser.NextButton()->click();
        });
        Action("addOneAction")->trigger();
    }

    // Milliseconds from "确定" to the first paint of the job list that shows the new row.
    double ConfirmToRow(const QString& file)
    {
        QWidget* viewport = m_windows.Main->JobList()->viewport();
        QElapsedTimer clock;
        double result = -1;
        bool rowAdded = false;
        struct PaintWatch : QObject {
            std::function<void()> OnPaint;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && OnPaint)
                    OnPaint();
                return false;
            }
        } watch;
        // Measured once the paint has been delivered and drawn: at the next turn of the loop.
        watch.OnPaint = [&] {
            if (rowAdded && result < 0)
                QTimer::singleShot(0, [&] {
                    if (result < 0)
                        result = clock.nsecsElapsed() / 1e6;
                });
        };
        viewport->installEventFilter(&watch);
        const auto inserted = QObject::connect(&m_windows.Main->Jobs(), &QAbstractItemModel::rowsInserted,
                                               [&] { rowAdded = true; });
        Add(file, [&] { clock.start(); });
        WaitUntil([&] { return result >= 0; });
        QObject::disconnect(inserted);
        viewport->removeEventFilter(&watch);
        Action("clearAction")->trigger();
        return result;
    }

    void Responsiveness(const QString& first, const QString& second)
    {
        Add(first);
        Add(second);
        m_windows.Main->findChild<QComboBox*>(QStringLiteral("jobsCombo"))->setCurrentIndex(1);
        m_windows.Main->findChild<QComboBox*>(QStringLiteral("afterAllCombo"))->setCurrentIndex(0);
        QAction* pause = Action("pauseAction");
        std::vector<double> lateness;
        lateness.reserve(1 << 20);
        QElapsedTimer clock;
        QTimer zero;
        zero.setInterval(0);
        qint64 last = 0;
        std::vector<std::pair<double, double>> stalls;  // (seconds into the run, milliseconds)
        QObject::connect(&zero, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double late = (now - last) / 1e6;
            lateness.push_back(late);
            if (late > 20)
                stalls.emplace_back(now / 1e9, late);
            last = now;
        });
        Action("convertAction")->trigger();
        clock.start();
        zero.start();
        WaitUntil([&] { return !pause->isEnabled(); });
        zero.stop();
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::sort(lateness.begin(), lateness.end());
        auto percentile = [&](double p) {
            return lateness.empty() ? 0.0 : lateness[std::min(lateness.size() - 1, size_t(p * lateness.size()))];
        };
        std::printf("run %.1f s, %zu timer turns: median %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms\n",
                    seconds, lateness.size(), percentile(0.5), percentile(0.99), percentile(0.999),
                    lateness.empty() ? 0.0 : lateness.back());
        // The turns that came late, for the longest stalls and when they happened.
        std::sort(stalls.begin(), stalls.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::printf("%zu turns later than 20 ms; the longest:", stalls.size());
        for (size_t i = 0; i < std::min<size_t>(stalls.size(), 5); ++i)
            std::printf(" %.1f ms at %.2f s;", stalls[i].second, stalls[i].first);
        std::printf("\n");
        for (int row = 0; row < m_windows.Main->Jobs().Rows(); ++row)
            if (m_windows.Main->Jobs().Row(row).Status != JobStatus::Done)
                std::printf("row %d did not complete: %s\n", row + 1, qPrintable(m_windows.Main->Jobs().Row(row).Status));
    }

private:
    QTemporaryDir m_folder;
    QString m_out;
    TBenchWorld m_world;
    TAppWindows m_windows;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMainThreadPump pump;
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    TBench bench;
    if (mode == QStringLiteral("confirm") && arguments.size() == 4) {
        const int runs = arguments[3].toInt();
        for (int run = 0; run < runs; ++run)
            std::printf("%.2f\n", bench.ConfirmToRow(arguments[2]));
        return 0;
    }
    if (mode == QStringLiteral("responsiveness") && arguments.size() == 4) {
        bench.Responsiveness(arguments[2], arguments[3]);
        return 0;
    }
    std::fprintf(stderr, "usage: vantrel-bench-app confirm FILE RUNS | responsiveness FILE FILE\n");
    return 2;
}
