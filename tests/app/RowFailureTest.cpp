// Rows that cannot be converted say so in their own row, in the user's language: "失败" with the
// reason as the status tooltip and in the activity log, the engine's text kept in the log; the
// other rows convert, and no temporary file is left. An output folder that takes no file is
// refused when it is chosen.
#include "AppTestSupport.h"

#include <QDir>
#include <QTranslator>

#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

class RowFailureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
        QVERIFY(m_english.load(QStringLiteral("vantrel_en"), QStringLiteral(VANTREL_BINARY_DIR "/bin/translations")));
    }

    // The second of two rows breaks after it was added. %1 in a reason is the output folder or file.
    void failedRow_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("firstConverts");
        const QString zhFailed = QStringLiteral("失败");
        const QString enFailed = QStringLiteral("Failed");
        QTest::newRow("source deleted, zh") << "deleted" << false << zhFailed
                                            << "源文件已不存在（添加后被删除或移走）" << true;
        QTest::newRow("source deleted, en") << "deleted" << true << enFailed
                                            << "The source file is no longer there (deleted or moved after it was added)" << true;
        QTest::newRow("source no media, zh") << "text" << false << zhFailed << "无法打开源文件" << true;
        QTest::newRow("source no media, en") << "text" << true << enFailed << "The source file cannot be opened" << true;
        QTest::newRow("output name is a folder, zh") << "folder" << false << zhFailed << "输出文件名已被一个文件夹占用：%1" << true;
        QTest::newRow("output name is a folder, en") << "folder" << true << enFailed << "A folder has the output file's name: %1"
                                                     << true;
        QTest::newRow("output folder gone, zh") << "no folder" << false << zhFailed
                                                << "无法写入输出文件夹 %1：该文件夹不存在，也无法创建" << false;
        QTest::newRow("output folder gone, en") << "no folder" << true << enFailed
                                                << "Cannot write to the output folder %1: the folder does not exist and cannot be created"
                                                << false;
    }
    void failedRow()
    {
        QFETCH(QString, problem);
        QFETCH(bool, english);
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(bool, firstConverts);
        if (english)
            QCoreApplication::installTranslator(&m_english);
        TAppFixture app;
        TForm1& window = app.Main();
        Control<QComboBox>(window, "afterAllCombo")->setCurrentIndex(0);
        AddOne(app, app.Copy("small.mp4", "a.mp4"), 200);
        const std::string second = app.Copy("small.mp4", "b.mp4");
        AddOne(app, second, 200);
        QCOMPARE(window.Jobs().Rows(), 2);
        if (problem == QStringLiteral("deleted")) {
            QVERIFY(QFile::remove(Q(second)));
        } else if (problem == QStringLiteral("text")) {
            std::filesystem::copy_file(Fixture("text.mp4"), second, std::filesystem::copy_options::overwrite_existing);
        } else if (problem == QStringLiteral("folder")) {
            Control<QComboBox>(window, "ifExistsCombo")->setCurrentIndex(1);
            std::filesystem::create_directories(app.Out("b.mp3"));
            reason = reason.arg(Q(app.Out("b.mp3")));
        } else {
            // The output folder has gone, and a file has its name.
            std::filesystem::remove_all(app.Home + "/out");
            QFile(Q(app.Home + "/out")).open(QIODevice::WriteOnly);
            reason = reason.arg(Q(app.Home + "/out"));
        }
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        const QString shown = Status(window, 1);
        const QString tooltip = window.Jobs().data(window.Jobs().index(1, TJobListModel::Status), Qt::ToolTipRole).toString();
        const QStringList log = window.ActivityLog().Lines();
        if (english)
            QCoreApplication::removeTranslator(&m_english);
        QCOMPARE(shown, status);
        QCOMPARE(tooltip, reason);
        QVERIFY2(!log.filter(reason).isEmpty(), qPrintable(log.join('\n')));
        QCOMPARE(Status(window, 0), firstConverts ? QStringLiteral("完成") : QStringLiteral("失败"));
        if (firstConverts) {
            QVERIFY(Probe(app.Out("a.mp3")).readable);
            // Only the outputs, no temporary or partial file.
            QStringList left = QDir(Q(app.Home + "/out")).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(left, QStringList{"a.mp3"});
            QCOMPARE(app.World.Messages.size(), 0);
        } else {
            QCOMPARE(app.World.Messages.size(), 1);  // nothing could start: said once
            QCOMPARE(app.World.Messages[0].Text, tooltip);
        }
        if (problem == QStringLiteral("text"))  // the engine's own words stay in the log
            QVERIFY2(!log.filter(QStringLiteral("Invalid data found")).isEmpty(), qPrintable(log.join('\n')));
    }

    // A folder the program may not write to is refused when it is chosen, with the reason.
    void unwritableFolderRefusedWhenChosen()
    {
        TAppFixture app;
        std::string folder = app.Dir / "read-only";
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        if (access(folder.c_str(), W_OK) == 0)
            folder = "/sys/kernel";  // root writes anywhere but there
        const std::string before = app.Main().OutputFolder();
        app.World.FolderAnswers.enqueue(Q(folder));
        QTest::mouseClick(Control<QPushButton>(app.Main(), "browseButton"), Qt::LeftButton);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("无法写入输出文件夹 %1：没有写入该文件夹的权限").arg(Q(folder)));
        QCOMPARE(app.Main().OutputFolder(), before);
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
    QTranslator m_english;
};

QTEST_MAIN(RowFailureTest)
#include "RowFailureTest.moc"
