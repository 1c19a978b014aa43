// Test support for the application windows: a program's windows on a scratch settings file and
// output folder with the fake outside world, dialogs answered through their real controls, and the
// availability of the main window's actions read from its real widgets.
#pragma once

#include "FakeOutsideWorld.h"
#include "support/TestMedia.h"

#include "app/AppWindows.h"
#include "app/MainThreadPump.h"
#include "profiles/Catalogue.h"
#include "profiles/IniFile.h"
#include "ui/TwinButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::test {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// The offscreen platform warns about window features it lacks ("This plugin does not support
// propagateSizeHints()"); those lines say nothing about the program and are dropped.
// Installed once; Qt's threads may log while it is installed, so the handler it replaces is
// handed over atomically, and a line logged before then goes straight to the standard error.
inline void QuietOffscreenWarnings()
{
    static std::atomic<QtMessageHandler> previous = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith(QStringLiteral("This plugin does not support")))
                return;
            if (const QtMessageHandler next = previous.load())
                next(type, context, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
    });
}

// The windows of one program run: a fresh settings file whose output folder is <scratch>/out.
// They speak Chinese, their source texts, whatever the machine's locale: only the program's
// main() installs a translation, and these tests install none.
class TAppFixture {
public:
    TAppFixture() : TAppFixture(std::string()) {}

    // With a `home`, the windows keep their settings, output folder (home/out) and job list
    // there, as one program on one machine does from one run to the next.
    explicit TAppFixture(const std::string& home)
        : Home(home.empty() ? Dir.Path().string() : home),
          SettingsPath(Home + "/system.ini"),
          QueueFile(home.empty() ? std::string() : Home + "/queue.json")
    {
        std::filesystem::create_directories(Home + "/out");
        TIniFile(SettingsPath).WriteString("OutPath", "OutPath", Home + "/out");
        Windows = CreateAppWindows(World, {std::string(VANTREL_BINARY_DIR) + "/bin", SettingsPath, QueueFile});
        Main().show();
    }

    TForm1& Main() { return *Windows.Main; }
    TForm7& Chooser() { return *Windows.Chooser; }
    TForm8& Settings() { return *Windows.Settings; }
    std::string Out(const std::string& name) const { return Home + "/out/" + name; }

    // A copy of a fixture under another name in the scratch folder.
    std::string Copy(const std::string& fixture, const std::string& name)
    {
        const std::string target = Dir / name;
        std::filesystem::copy_file(Fixture(fixture), target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    ScratchDir Dir;
    std::string Home;
    std::string SettingsPath;
    std::string QueueFile;
    FakeOutsideWorld World;
    TAppWindows Windows;
};

// Runs steps once windows show, from whatever event loop runs then (modal loops included).
// Steps still waiting when the script goes out of scope never run.
class TDialogScript {
public:
    void WhenVisible(QWidget* window, std::function<void()> step)
    {
        auto* timer = new QTimer(&m_owner);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, window, step = std::move(step)] {
            if (!window->isVisible())
                return;
            timer->stop();
            step();
        });
        timer->start();
    }

private:
    QObject m_owner;
};

// Clicks the catalogue entry of `formatType` in the chooser, on its page, as a user does.
inline void ClickFormat(TForm7& chooser, int formatType)
{
    const auto pages = CataloguePages();
    for (int page = 0; page < CataloguePageCount; ++page) {
        if (!pages[page].Holds(formatType))
            continue;
        if (chooser.Pages()->currentIndex() != page)
            QTest::mouseClick(chooser.Pages()->tabBar(), Qt::LeftButton, {},
                              chooser.Pages()->tabBar()->tabRect(page).center());
        QListWidget* list = chooser.PageList(page);
        QListWidgetItem* item = list->item(formatType - pages[page].Base);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        return;
    }
    QFAIL("no such format");
}

// What a user does in the settings dialog before "确定".
using SettingsSteps = std::function<void(TForm8&)>;

// Scripts the chooser (format, "下一步") and the settings dialog (steps, "确定").
inline void ScriptAdd(TDialogScript& script, TAppFixture& app, int formatType, SettingsSteps steps = {})
{
    script.WhenVisible(&app.Chooser(), [&script, &app, formatType, steps] {
        ClickFormat(app.Chooser(), formatType);
        script.WhenVisible(&app.Settings(), [&app, steps] {
            if (steps)
                steps(app.Settings());
            QTest::mouseClick(app.Settings().OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
    });
}

template <class T>
T* Control(QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Adds one file through the open dialog, the chooser and the settings dialog.
inline void AddOne(TAppFixture& app, const std::string& file, int formatType, SettingsSteps steps = {})
{
    TDialogScript script;
    ScriptAdd(script, app, formatType, std::move(steps));
    app.World.FileAnswers.enqueue(Q(file));
    Control<QAction>(app.Main(), "addOneAction")->trigger();
}

// Adds files as a batch; `files` in the order the open dialog lists them.
inline void AddSeveral(TAppFixture& app, const QStringList& files, int formatType)
{
    TDialogScript script;
    ScriptAdd(script, app, formatType);
    app.World.FilesAnswers.enqueue(files);
    Control<QAction>(app.Main(), "addSeveralAction")->trigger();
}

// A click on a check box's indicator.
inline void Tick(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The user picks the item with this text.
inline void Pick(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        qFatal("no item %s", qPrintable(text));
    combo->setCurrentIndex(index);
}

// Types the six time fields: start hours, minutes, seconds, stop hours, minutes, seconds.
inline void TypeCut(TForm8& dialog, const QStringList& fields)
{
    for (int i = 0; i < TimeFieldCount; ++i) {
        QLineEdit* field = dialog.TimeField(static_cast<TimeField>(i));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, fields[i]);
    }
}

inline QString Cell(TForm1& window, int row, int column)
{
    return window.Jobs().data(window.Jobs().index(row, column)).toString();
}
inline QString Status(TForm1& window, int row) { return Cell(window, row, TJobListModel::Status); }
inline int Progress(TForm1& window, int row)
{
    return window.Jobs().data(window.Jobs().index(row, TJobListModel::Progress)).toInt();
}

inline void ClickRow(TForm1& window, int row)
{
    QTableView* list = window.JobList();
    const QRect cell = list->visualRect(window.Jobs().index(row, TJobListModel::Source));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

inline void Trigger(TForm1& window, const char* action) { Control<QAction>(window, action)->trigger(); }
inline void Click(TForm1& window, const char* twinButton)
{
    QTest::mouseClick(Control<TTwinButton>(window, twinButton)->Live(), Qt::LeftButton);
}

// The availability of the actions, as the toolbar and the list buttons show it:
// add, remove, clear, convert, pause, stop, move up/down, and the settings (browse, the
// output-exists combo, the simultaneous-jobs and CPU-use choices).
inline QString Availability(TForm1& window)
{
    auto on = [](bool value) { return QLatin1Char(value ? '1' : '0'); };
    auto action = [&](const char* name) { return Control<QAction>(window, name)->isEnabled(); };
    auto twin = [&](const char* name) { return Control<TTwinButton>(window, name)->Available(); };
    const bool add = Control<QToolButton>(window, "addButton")->isEnabled() && action("addOneAction");
    const bool remove = action("removeAction");
    const bool clear = action("clearAction");
    if (remove != twin("removeButton") || clear != twin("clearButton"))
        return QStringLiteral("toolbar and list buttons differ");
    const bool move = twin("moveUpButton");
    if (move != twin("moveDownButton"))
        return QStringLiteral("move up and move down differ");
    const bool settings = Control<QPushButton>(window, "browseButton")->isEnabled();
    if (settings != Control<QComboBox>(window, "ifExistsCombo")->isEnabled())
        return QStringLiteral("browse and output-exists combo differ");
    if (settings != Control<QComboBox>(window, "jobsCombo")->isEnabled() ||
        settings != Control<QComboBox>(window, "cpuUseCombo")->isEnabled())
        return QStringLiteral("browse and the run controls differ");
    return QString() + on(add) + on(remove) + on(clear) + on(action("convertAction")) + on(action("pauseAction")) +
           on(action("stopAction")) + on(move) + on(settings);
}

// Waits until `condition` holds, serving the event loop; false after `ms`.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 60000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The duration of the first video stream as ffprobe states it; the file's own duration also
// counts the audio encoder's padding. -1 when there is none.
inline double VideoDuration(const std::string& path)
{
    int status = 0;
    const std::string text = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=duration -of "
                                        "default=noprint_wrappers=1:nokey=1 " + ShellQuote(path) + " 2>/dev/null",
                                        &status);
    const std::vector<std::string> lines = Lines(text);
    if (status != 0 || lines.empty() || lines[0] == "N/A")
        return -1;
    return std::atof(lines[0].c_str());
}

// Every change of a row's cells, in order, as the job list's model reports it.
class TRowRecorder {
public:
    struct Change {
        int Row;
        QString Status;
        int Progress;
        QString Time;
    };

    explicit TRowRecorder(TForm1& window) : m_window(window)
    {
        QObject::connect(&window.Jobs(), &QAbstractItemModel::dataChanged, &m_owner,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             for (int row = first.row(); row <= last.row(); ++row)
                                 Changes.append({row, Status(m_window, row), Progress(m_window, row),
                                                 Cell(m_window, row, TJobListModel::CurrentTime)});
                         });
    }

    // The position of the first change of `row` to a status other than "准备", or -1.
    int FirstActive(int row) const
    {
        for (int i = 0; i < Changes.size(); ++i)
            if (Changes[i].Row == row && Changes[i].Status != QStringLiteral("准备"))
                return i;
        return -1;
    }
    // The position of the change that marked `row` "完成", or -1.
    int Done(int row) const
    {
        for (int i = 0; i < Changes.size(); ++i)
            if (Changes[i].Row == row && Changes[i].Status == QStringLiteral("完成"))
                return i;
        return -1;
    }

    QList<Change> Changes;

private:
    TForm1& m_window;
    QObject m_owner;
};

// The availability strings of the states (see Availability).
inline const QString kConverting = QStringLiteral("00001100");
inline const QString kPaused = QStringLiteral("00010100");
inline const QString kRunEnded = QStringLiteral("11110011");

inline void Convert(TAppFixture& app) { Trigger(app.Main(), "convertAction"); }

// Waits until the run has ended (the toolbar is back to its idle state).
inline bool WaitRunEnded(TAppFixture& app, int ms = 120000)
{
    return WaitFor([&] { return Availability(app.Main()) == kRunEnded; }, ms);
}

// Waits until the row reports converted time.
inline bool WaitConverting(TAppFixture& app, int row, int ms = 60000)
{
    return WaitFor(
        [&] {
            return Status(app.Main(), row) == QStringLiteral("转换中...") &&
                   Cell(app.Main(), row, TJobListModel::CurrentTime) != QStringLiteral("0");
        },
        ms);
}

}  // namespace vantrel::test
