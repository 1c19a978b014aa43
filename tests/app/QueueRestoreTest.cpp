// The job list across program runs: a program killed (SIGKILL) during a run on four files is
// offered back at the next start; its two done rows stay done with their outputs untouched, the
// interrupted row starts again, the rest convert, and no file under a final name is ever partial.
// Declining forgets the list, and a list whose run ended is not offered.
#include "AppTestSupport.h"
#include "ChildProcess.h"

#include "app/DesktopWorld.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include <map>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

std::string Md5(const std::string& file) { return RunCommand("md5sum < " + ShellQuote(file)); }

// The files in the output folder under their final names (not the hidden temporary ones).
std::map<std::string, std::string> FinalOutputs(const std::string& folder)
{
    std::map<std::string, std::string> sums;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] != '.')
            sums[entry.path().string()] = Md5(entry.path().string());
    return sums;
}

QStringList HiddenFiles(const std::string& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.')
            names << Q(entry.path().filename().string());
    return names;
}

// Complete: the output lasts as long as its source (within the check's half second).
bool Complete(const std::string& output, const std::string& source)
{
    const double length = VideoDuration(output), expected = VideoDuration(source);
    return length > 0 && std::abs(length - expected) < 0.5;
}

const QString kRestoreQuestion = QStringLiteral("恢复上次未完成的转换列表？");

}  // namespace

class QueueRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void aKilledRunIsRestoredAndConvertedOn()
    {
        ScratchDir home, sources;
        QStringList files;
        std::map<std::string, std::string> sourceOf;  // output stem -> source
        for (const char* name : {"1_a.mp4", "2_b.mp4", "3_c.mts", "4_d.mts"}) {
            const std::string source = sources / name;
            fs::copy_file(Fixture(std::string(name).ends_with(".mp4") ? "small.mp4" : "clip45.mts"), source);
            files << Q(source);
            sourceOf[fs::path(name).stem().string()] = source;
        }
        ChildProcess holder;
        holder.Start(QStringLiteral(QUEUE_RUN_HOLDER), QStringList{Q(home.Path().string())} + files);
        std::map<int, QString> statuses;
        QVERIFY(WaitFor([&] {
            while (holder.canReadLine()) {
                const QString line = QString::fromUtf8(holder.readLine()).trimmed();
                statuses[line.section(' ', 0, 0).toInt()] = line.section(' ', 1);
            }
            return statuses[0] == JobStatus::Done && statuses[1] == JobStatus::Done &&
                   statuses[2] == JobStatus::Converting;
        }, 120000));
        holder.kill();  // SIGKILL: nothing of the program runs any more
        QVERIFY(holder.waitForFinished());

        const std::string out = home / "out";
        const std::map<std::string, std::string> before = FinalOutputs(out);
        QCOMPARE(before.size(), size_t(2));
        for (const auto& [output, sum] : before)
            QVERIFY2(Complete(output, sourceOf[fs::path(output).stem().string()]), output.c_str());

        TAppFixture app(home.Path().string());
        app.World.QuestionAnswers.enqueue(true);
        app.Main().OfferRestore();
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, kRestoreQuestion);
        TForm1& window = app.Main();
        QCOMPARE(window.Jobs().Rows(), 4);
        QCOMPARE(Status(window, 0), JobStatus::Done);
        QCOMPARE(Status(window, 1), JobStatus::Done);
        QVERIFY(Status(window, 2) != JobStatus::Done);
        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(Status(window, row), JobStatus::Done);

        const std::map<std::string, std::string> after = FinalOutputs(out);
        QCOMPARE(after.size(), size_t(4));
        for (const auto& [output, sum] : before)
            QCOMPARE(after.at(output), sum);  // the done rows were not converted again
        for (const auto& [output, sum] : after)
            QVERIFY2(Complete(output, sourceOf[fs::path(output).stem().string()]), output.c_str());
        QVERIFY2(HiddenFiles(out).isEmpty(), qPrintable(HiddenFiles(out).join(QLatin1Char(' '))));  // the interrupted row's partial output is gone
    }

    void decliningForgetsTheList()
    {
        ScratchDir home;
        {
            TAppFixture first(home.Path().string());
            AddOne(first, Fixture("clip45.mts"), 501);
            Convert(first);
            QVERIFY(WaitConverting(first, 0));
            first.World.QuestionAnswers.enqueue(true);
            first.Main().close();  // the program ends during its run
        }
        {
            TAppFixture second(home.Path().string());
            second.Main().OfferRestore();  // an empty queue of answers declines
            QCOMPARE(second.World.Messages.size(), 1);
            QCOMPARE(second.Main().Jobs().Rows(), 0);
            QVERIFY(!fs::exists(second.QueueFile));
        }
        TAppFixture third(home.Path().string());
        AddOne(third, Fixture("small.mp4"), 200);
        Control<QComboBox>(third.Main(), "afterAllCombo")->setCurrentIndex(0);
        Convert(third);
        QVERIFY(WaitRunEnded(third));
        TAppFixture fourth(home.Path().string());  // after a run that ended: nothing to offer
        fourth.Main().OfferRestore();
        QVERIFY(fourth.World.Messages.isEmpty());
        QCOMPARE(fourth.Main().Jobs().Rows(), 0);
    }

    // With VANTREL_SCREENSHOTS naming a folder (under xvfb-run): pictures of the restore question
    // as the program asks it, over the main window.
    void restoreQuestionPicture()
    {
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set VANTREL_SCREENSHOTS to a folder for the pictures");
        ScratchDir home;
        {
            TAppFixture first(home.Path().string());
            AddOne(first, Fixture("clip45.mts"), 501);
            AddOne(first, Fixture("small.mp4"), 200);
            Convert(first);
            QVERIFY(WaitConverting(first, 0));
        }
        TDesktopWorld world;
        const TAppWindows windows = CreateAppWindows(
            world, {std::string(VANTREL_BINARY_DIR) + "/bin", home / "system.ini", home / "queue.json"});
        windows.Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Main.get()));
        QTimer::singleShot(1000, [&] {
            QWidget* question = QApplication::activeModalWidget();
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/restore-question.png");
            if (question) {
                question->grab().save(folder + "/restore-question-box.png");
                static_cast<QDialog*>(question)->reject();
            }
        });
        windows.Main->OfferRestore();
        windows.Main->grab().save(folder + "/main-window.png");
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(QueueRestoreTest)
#include "QueueRestoreTest.moc"
