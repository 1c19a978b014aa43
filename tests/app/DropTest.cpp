// Files and folders dropped on the job list and named on the command line: which files become
// rows, in which order, with one pass through the format chooser.
#include "AppTestSupport.h"

#include "app/DroppedFiles.h"

#include <QDir>
#include <QMimeData>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drags local paths onto the list's viewport and drops them, as the windowing system delivers a
// drop: enter, move, drop. True when the list accepted the drag.
bool DropOnList(TForm1& window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget* viewport = window.JobList()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

QStringList Sources(TForm1& window)
{
    QStringList sources;
    for (int row = 0; row < window.Jobs().Rows(); ++row)
        sources << window.Jobs().Row(row).Source;
    return sources;
}

QStringList Numbers(TForm1& window)
{
    QStringList numbers;
    for (int row = 0; row < window.Jobs().Rows(); ++row)
        numbers << window.Jobs().Row(row).Number;
    return numbers;
}

// A tree with media files, files of other kinds and an empty folder:
//   tree/b.txt, tree/clip10.MTS, tree/clip2.mts, tree/sub/a.mp4, tree/sub/notes.srt, tree/empty/
void MakeTree(TAppFixture& app)
{
    std::filesystem::create_directories(app.Dir / "tree/sub");
    std::filesystem::create_directories(app.Dir / "tree/empty");
    app.Copy("clip45.mts", "tree/clip10.MTS");
    app.Copy("clip45.mts", "tree/clip2.mts");
    app.Copy("small.mp4", "tree/sub/a.mp4");
    QFile text(Q(app.Dir / "tree/b.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not media");
    text.close();
    QFile subtitles(Q(app.Dir / "tree/sub/notes.srt"));
    QVERIFY(subtitles.open(QIODevice::WriteOnly));
    subtitles.close();
}

}  // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // Which paths are dropped (relative to the scratch folder) and the rows they give.
    void dropsAddRowsInOrder_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("files") << QStringList{"one.mp4", "two.mts"} << QStringList{"one.mp4", "two.mts"};
        QTest::newRow("folder tree")
            << QStringList{"tree"} << QStringList{"tree/clip2.mts", "tree/clip10.MTS", "tree/sub/a.mp4"};
        QTest::newRow("mix") << QStringList{"two.mts", "tree/sub", "one.mp4"}
                             << QStringList{"two.mts", "tree/sub/a.mp4", "one.mp4"};
    }

    void dropsAddRowsInOrder()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, rows);
        TAppFixture app;
        MakeTree(app);
        app.Copy("small.mp4", "one.mp4");
        app.Copy("clip45.mts", "two.mts");
        QStringList paths, expected;
        for (const QString& path : dropped)
            paths << Q(app.Dir / path.toStdString());
        for (const QString& row : rows)
            expected << Q(app.Dir / row.toStdString());

        TDialogScript script;
        ScriptAdd(script, app, 200);
        QVERIFY(DropOnList(app.Main(), paths));
        QVERIFY(WaitFor([&] { return app.Main().Jobs().Rows() == expected.size(); }));
        QCOMPARE(Sources(app.Main()), expected);
        QStringList numbers;
        for (int n = 1; n <= expected.size(); ++n)
            numbers << QString::number(n);
        QCOMPARE(Numbers(app.Main()), numbers);
        // One batch: the chooser ran once, and no file was refused.
        QVERIFY(app.World.Messages.isEmpty());
        QCOMPARE(app.Main().Jobs().Row(0).TargetFormat, QStringLiteral("MP3"));
    }

    void dropWithoutMediaAddsNothing()
    {
        TAppFixture app;
        MakeTree(app);
        // Accepted as a drop of files, but the folder holds nothing to convert: no chooser.
        QVERIFY(DropOnList(app.Main(), {Q(app.Dir / "tree/empty")}));
        QTest::qWait(100);
        QVERIFY(!app.Chooser().isVisible());
        QCOMPARE(app.Main().Jobs().Rows(), 0);
    }

    void dropIsRefusedWhileConverting()
    {
        TAppFixture app;
        AddOne(app, Fixture("clip45.mts"), 501);
        Convert(app);
        QVERIFY(WaitFor([&] { return Availability(app.Main()) == kConverting; }));
        QVERIFY(!DropOnList(app.Main(), {Q(Fixture("small.mp4"))}));
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

    void commandLineNamesAbsolutePaths()
    {
        const QString current = QDir::currentPath();
        QCOMPARE(CommandLinePaths({"a.mts", "/x/b.mp4"}), (QStringList{current + "/a.mts", "/x/b.mp4"}));
    }

    void commandLineFilesAreAddedAsABatch()
    {
        TAppFixture app;
        MakeTree(app);
        TDialogScript script;
        ScriptAdd(script, app, 200);
        const QString current = QDir::currentPath();
        QDir::setCurrent(Q(app.Dir / "tree"));
        app.Main().AddFiles(CommandLinePaths({"clip10.MTS", "sub"}));
        QDir::setCurrent(current);
        QCOMPARE(Sources(app.Main()), (QStringList{Q(app.Dir / "tree/clip10.MTS"), Q(app.Dir / "tree/sub/a.mp4")}));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(DropTest)
#include "DropTest.moc"
