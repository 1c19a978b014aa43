// The watch folder in the window: chosen with a format from the add menu, its new media files
// become rows that are converted at once (a file that is no media only gets a log line), and a
// window started again on the same folder converts nothing twice.
#include "AppTestSupport.h"

#include <QAction>
#include <QLabel>

#include <fstream>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

void StartWatching(TAppFixture& app, const std::string& folder, int formatType)
{
    TDialogScript script;
    ScriptAdd(script, app, formatType);
    app.World.FolderAnswers.enqueue(Q(folder));
    Trigger(app.Main(), "watchAction");
}

}  // namespace

class WatchFolderWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
        // The folder's record goes under the test's own state folder.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_state.Path().string()));
    }

    void newFilesAreConvertedOnceAlsoAfterARestart()
    {
        const std::string watched = m_state / "watched";
        fs::create_directories(watched);
        {
            TAppFixture app;
            StartWatching(app, watched, 500);
            QVERIFY(Control<QAction>(app.Main(), "watchAction")->isChecked());
            QVERIFY(Control<QLabel>(app.Main(), "watchedFolder")->text().endsWith(Q(watched)));
            fs::copy_file(Fixture("small.mp4"), watched + "/clip.mp4");
            std::ofstream(watched + "/notes.mp4") << "not a video";
            QVERIFY(WaitFor([&] { return app.Main().Jobs().Rows() == 1 && Status(app.Main(), 0) == JobStatus::Done; },
                            120000));
            QVERIFY(WaitRunEnded(app));
            QVERIFY(std::abs(VideoDuration(app.Out("clip.avi")) - 5.0) < 0.5);
            QVERIFY(app.Main().ActivityLog().Lines().join('\n').contains(QStringLiteral("notes.mp4")));

            // A second click stops watching: a new file stays where it is.
            Trigger(app.Main(), "watchAction");
            QVERIFY(!Control<QAction>(app.Main(), "watchAction")->isChecked());
            QVERIFY(Control<QLabel>(app.Main(), "watchedFolder")->text().isEmpty());
            fs::copy_file(Fixture("small.mp4"), watched + "/later.mp4");
            QTest::qWait(5000);
            QCOMPARE(app.Main().Jobs().Rows(), 1);
            fs::remove(watched + "/later.mp4");
        }
        TAppFixture again;
        StartWatching(again, watched, 500);
        QTest::qWait(6000);
        QCOMPARE(again.Main().Jobs().Rows(), 0);
    }

private:
    ScratchDir m_state;
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(WatchFolderWindowTest)
#include "WatchFolderWindowTest.moc"
