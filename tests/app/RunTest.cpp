// The conversion run from the main window: how many jobs run at once and in which order, progress
// without a known duration, pause and resume, stop with its question, converting again, names
// chosen again at every start, the cut, the after-all actions, and only the rows not done converting.
#include "AppTestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kReady = QStringLiteral("准备");
const QString kConvertingWord = QStringLiteral("转换中...");
const QString kPausedWord = QStringLiteral("暂停");
const QString kStoppedWord = QStringLiteral("停止");
const QString kDone = QStringLiteral("完成");

void SetJobs(TAppFixture& app, int index) { Control<QComboBox>(app.Main(), "jobsCombo")->setCurrentIndex(index); }
void SetAfterAll(TAppFixture& app, int index)
{
    Control<QComboBox>(app.Main(), "afterAllCombo")->setCurrentIndex(index);
}

QString Checksum(const QString& path) { return Q(RunCommand("md5sum < " + ShellQuote(path.toStdString()))); }

}  // namespace

class RunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // Three rows at one job convert in row order; at two jobs two run at once and the third
    // starts when one of them ends; at ten all three start.
    void jobsAtOnce_data()
    {
        QTest::addColumn<int>("jobsIndex");
        QTest::newRow("1个文件") << 0;
        QTest::newRow("2个文件") << 1;
        QTest::newRow("10个文件") << 9;
    }
    void jobsAtOnce()
    {
        QFETCH(int, jobsIndex);
        TAppFixture app;
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            AddOne(app, app.Copy("avsync60.mp4", name), 1);
        SetJobs(app, jobsIndex);
        SetAfterAll(app, 0);
        TRowRecorder rows(app.Main());
        Convert(app);
        QCOMPARE(Availability(app.Main()), kConverting);
        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 3; ++row) {
            QVERIFY(rows.Done(row) >= 0);
            QCOMPARE(Progress(app.Main(), row), 100);
        }
        const int firstDone = std::min({rows.Done(0), rows.Done(1), rows.Done(2)});
        switch (jobsIndex) {
        case 0:
            QVERIFY(rows.FirstActive(1) > rows.Done(0));
            QVERIFY(rows.FirstActive(2) > rows.Done(1));
            break;
        case 1:
            QVERIFY(rows.FirstActive(0) < firstDone && rows.FirstActive(1) < firstDone);
            QVERIFY(rows.FirstActive(2) > firstDone);
            break;
        default:
            for (int row = 0; row < 3; ++row)
                QVERIFY(rows.FirstActive(row) < firstDone);
        }
        for (const char* name : {"a.avi", "b.avi", "c.avi"})
            QVERIFY(Probe(app.Out(name)).readable);
    }

    // Which actions each state leaves available, as the toolbar and the list buttons show them:
    // add, remove, clear, convert, pause, stop, move up/down, browse with the output-exists combo.
    void availabilityByState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("available");
        QTest::newRow("start-up, empty list") << "start-up" << "10000001";
        QTest::newRow("after adding") << "added" << "11110011";
        QTest::newRow("after removing") << "removed" << "10110011";
        QTest::newRow("after removing the last") << "removed last" << "10000001";
        QTest::newRow("a row selected again") << "reselected" << "11110011";
        QTest::newRow("after clearing") << "cleared" << "10000001";
        QTest::newRow("converting") << "converting" << "00001100";
        QTest::newRow("paused") << "paused" << "00010100";
        QTest::newRow("run ended") << "ended" << "11110011";
    }
    void availabilityByState()
    {
        QFETCH(QString, state);
        QFETCH(QString, available);
        TAppFixture app;
        TForm1& window = app.Main();
        SetAfterAll(app, 0);
        const auto add = [&](const char* fixture, int format) {
            AddOne(app, fixture == std::string("clip45.mts") ? Fixture(fixture) : app.Copy(fixture, "s.mp4"), format);
        };
        if (state == QStringLiteral("added")) {
            add("small.mp4", 200);
        } else if (state.startsWith(QStringLiteral("removed")) || state == QStringLiteral("reselected")) {
            add("small.mp4", 200);
            if (state != QStringLiteral("removed last"))
                add("clip45.mts", 200);
            ClickRow(window, 0);
            Click(window, "removeButton");
            if (state == QStringLiteral("reselected"))
                ClickRow(window, 0);
        } else if (state == QStringLiteral("cleared")) {
            add("small.mp4", 200);
            app.World.QuestionAnswers.enqueue(true);
            Click(window, "clearButton");
        } else if (state == QStringLiteral("converting") || state == QStringLiteral("paused")) {
            add("clip45.mts", 501);
            Convert(app);
            QVERIFY(WaitConverting(app, 0));
            if (state == QStringLiteral("paused"))
                Trigger(window, "pauseAction");
        } else if (state == QStringLiteral("ended")) {
            add("small.mp4", 200);
            Convert(app);
            QVERIFY(WaitFor([&] { return !Control<QAction>(window, "pauseAction")->isEnabled(); }));
        }
        QCOMPARE(Availability(window), available);
        // "信息" whenever the list has rows, and the after-all choice can always be changed.
        QCOMPARE(Control<QPushButton>(window, "infoButton")->isEnabled(), window.Jobs().Rows() > 0);
        QVERIFY(Control<QComboBox>(window, "afterAllCombo")->isEnabled());
    }

    // A raw stream has no duration: the progress stays at 0 % while the converted time counts.
    void sourceWithoutDuration()
    {
        TAppFixture app;
        const std::string raw = app.Dir / "raw.h264";
        RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("avsync60.mp4")) +
                   " -an -c:v copy -bsf:v h264_mp4toannexb -f h264 " + ShellQuote(raw));
        QVERIFY(std::filesystem::file_size(raw) > 0);
        AddOne(app, raw, 1);
        SetAfterAll(app, 0);
        TRowRecorder rows(app.Main());
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        bool counted = false;
        for (const TRowRecorder::Change& change : rows.Changes) {
            if (change.Status != kConvertingWord)
                continue;
            QCOMPARE(change.Progress, 0);
            counted = counted || change.Time.section(QLatin1Char(' '), 0, 0).toInt() >= 1;
        }
        QVERIFY(counted);
        QCOMPARE(Status(app.Main(), 0), kDone);
    }

    // Pausing marks only the converting rows; nothing converts while paused; resuming shows
    // "转换中..." again only with the next progress report. A stop then leaves the running row
    // "停止" and the waiting one "准备", and the next start converts every row again, the ones
    // already done included, into new names.
    void pauseResumeStopAndConvertAgain()
    {
        TAppFixture app;
        AddOne(app, app.Copy("small.mp4", "quick.mp4"), 200);
        AddOne(app, Fixture("clip45.mts"), 501);
        AddOne(app, app.Copy("small.mp4", "waiting.mp4"), 200);
        SetAfterAll(app, 2);
        Convert(app);
        QVERIFY(WaitConverting(app, 1));
        QCOMPARE(Status(app.Main(), 0), kDone);

        Trigger(app.Main(), "pauseAction");
        QCOMPARE(Availability(app.Main()), kPaused);
        QCOMPARE(Status(app.Main(), 0), kDone);
        QCOMPARE(Status(app.Main(), 1), kPausedWord);
        QCOMPARE(Status(app.Main(), 2), kReady);
        QTest::qWait(300);  // reports already on their way when the pause came
        const QString converted = Cell(app.Main(), 1, TJobListModel::CurrentTime);
        QTest::qWait(1500);
        QCOMPARE(Cell(app.Main(), 1, TJobListModel::CurrentTime), converted);
        QCOMPARE(Status(app.Main(), 1), kPausedWord);

        Convert(app);  // resumes
        QCOMPARE(Availability(app.Main()), kConverting);
        QCOMPARE(Status(app.Main(), 1), kPausedWord);
        QVERIFY(WaitFor([&] { return Status(app.Main(), 1) == kConvertingWord; }));

        app.World.QuestionAnswers.enqueue(true);
        Trigger(app.Main(), "stopAction");
        QCOMPARE(app.World.Messages.last().Text, QStringLiteral("您确实要终止目前的转换工作吗？"));
        QCOMPARE(app.World.Messages.last().Caption, QStringLiteral("提示信息"));
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), kDone);
        QCOMPARE(Status(app.Main(), 1), kStoppedWord);
        QCOMPARE(Status(app.Main(), 2), kReady);
        QVERIFY(!QFileInfo::exists(Q(app.Out("waiting.mp3"))));
        // The stopped job kept what it converted under a marked name, and its row says so.
        QVERIFY(!QFileInfo::exists(Q(app.Out("clip45.mp4"))));
        const ProbedFile part = Probe(app.Out("clip45(未完成).mp4"));
        QVERIFY(part.duration > 0 && part.duration < 45);
        const QString note = app.Main().Jobs().data(app.Main().Jobs().index(1, TJobListModel::Status), Qt::ToolTipRole).toString();
        QVERIFY2(note.startsWith(QStringLiteral("已停止：保留了已转换的 ")) && note.endsWith(QStringLiteral("clip45(未完成).mp4")),
                 qPrintable(note));
        QCOMPARE(app.World.OpenedUrls.size(), 1);           // a stopped run ends like any other

        // The next start converts the rows not done yet: the stopped and the waiting one.
        TRowRecorder rows(app.Main());
        Convert(app);
        QCOMPARE(Status(app.Main(), 0), kDone);
        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Status(app.Main(), row), kDone);
        QVERIFY(std::none_of(rows.Changes.begin(), rows.Changes.end(), [](const auto& change) { return change.Row == 0; }));
        QVERIFY(!QFileInfo::exists(Q(app.Out("quick(New_1).mp3"))));
        QVERIFY(std::abs(Probe(app.Out("clip45.mp4")).duration - Probe(Fixture("clip45.mts")).duration) < 0.5);
        QVERIFY(Probe(app.Out("waiting.mp3")).readable);
    }

    // Finished rows stay finished: a run with nothing left says so, and "重新转换" marks a row to
    // be converted again (into a new name beside the earlier output).
    void onlyRowsNotDoneConvert()
    {
        TAppFixture app;
        AddOne(app, app.Copy("small.mp4", "a.mp4"), 200);
        SetAfterAll(app, 0);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        AddOne(app, app.Copy("small.mp4", "b.mp4"), 200);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), kDone);
        QCOMPARE(Status(app.Main(), 1), kDone);
        QVERIFY(!QFileInfo::exists(Q(app.Out("a(New_1).mp3"))));

        Convert(app);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text,
                 QStringLiteral("列表中的文件都已转换完毕。要再转换一次，请在文件上点右键，选择“重新转换”。"));
        QCOMPARE(Availability(app.Main()), kRunEnded);

        ClickRow(app.Main(), 0);
        Trigger(app.Main(), "convertAgainAction");
        QCOMPARE(Status(app.Main(), 0), kReady);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), kDone);
        QVERIFY(Probe(app.Out("a(New_1).mp3")).readable);
        QVERIFY(!QFileInfo::exists(Q(app.Out("b(New_1).mp3"))));
    }

    // Cancelling the stop question leaves the run going; only a confirmed stop stops it.
    void cancelledStopChangesNothing()
    {
        TAppFixture app;
        AddOne(app, Fixture("clip45.mts"), 501);
        SetAfterAll(app, 0);
        Convert(app);
        QVERIFY(WaitConverting(app, 0));
        app.World.QuestionAnswers.enqueue(false);
        Trigger(app.Main(), "stopAction");
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(Availability(app.Main()), kConverting);
        QVERIFY(!app.Main().Stopped());
        const QString converted = Cell(app.Main(), 0, TJobListModel::CurrentTime);
        QVERIFY(WaitFor([&] { return Cell(app.Main(), 0, TJobListModel::CurrentTime) != converted; }));
        QCOMPARE(Status(app.Main(), 0), kConvertingWord);

        app.World.QuestionAnswers.enqueue(true);
        Trigger(app.Main(), "stopAction");
        QVERIFY(WaitRunEnded(app));
        QVERIFY(app.Main().Stopped());
        QCOMPARE(Status(app.Main(), 0), kStoppedWord);
    }

    // A name stored as clip(New_1) is chosen again at the start: clip.mp3 when that is free again.
    void newNameChosenAgainAtStart_data()
    {
        QTest::addColumn<bool>("keepEarlier");
        QTest::addColumn<QString>("written");
        QTest::newRow("earlier output deleted") << false << "clip.mp3";
        QTest::newRow("earlier output kept") << true << "clip(New_1).mp3";
    }
    void newNameChosenAgainAtStart()
    {
        QFETCH(bool, keepEarlier);
        QFETCH(QString, written);
        TAppFixture app;
        QFile earlier(Q(app.Out("clip.mp3")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier output");
        earlier.close();
        AddOne(app, app.Copy("small.mp4", "clip.mp4"), 200);
        QCOMPARE(QFileInfo(Q(app.Main().Jobs().Table().Entry(0).Output.FileName)).fileName(),
                 QStringLiteral("clip(New_1).mp3"));
        if (!keepEarlier)
            QVERIFY(earlier.remove());
        SetAfterAll(app, 0);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), kDone);
        QVERIFY(Probe(app.Out(written.toStdString())).readable);
        QCOMPARE(QDir(Q(app.Dir / "out")).entryList(QDir::Files).size(), keepEarlier ? 2 : 1);
    }

    // The single file cut from 00:00:10 to 00:00:40 is converted from 10 s for 30 s.
    void cutTenToForty()
    {
        TAppFixture app;
        AddOne(app, Fixture("clip45.mts"), 500, [](TForm8& dialog) {
            Pick(dialog.Box(BoxId::FrameSize), QStringLiteral("保持原分辨率"));
            Tick(dialog.AllowCut());
            TypeCut(dialog, {"00", "00", "10", "00", "00", "40"});
        });
        SetAfterAll(app, 0);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), kDone);
        QCOMPARE(Progress(app.Main(), 0), 100);
        // Counted in pictures: an AVI stream's stated duration includes its first picture's offset.
        const double duration = PictureSeconds(app.Out("clip45.avi"));
        QVERIFY2(std::abs(duration - 30.0) <= 0.1, qPrintable(QString::number(duration)));
    }

    void afterAllActions_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("powerOffAllowed");
        QTest::addColumn<int>("folderOpened");
        QTest::addColumn<int>("powerOffs");
        QTest::addColumn<bool>("refusalLogged");
        QTest::newRow("nothing") << 0 << true << 0 << 0 << false;
        QTest::newRow("power off") << 1 << true << 0 << 1 << false;
        QTest::newRow("power off refused") << 1 << false << 0 << 1 << true;
        QTest::newRow("open folder") << 2 << true << 1 << 0 << false;
    }
    void afterAllActions()
    {
        QFETCH(int, choice);
        QFETCH(bool, powerOffAllowed);
        QFETCH(int, folderOpened);
        QFETCH(int, powerOffs);
        QFETCH(bool, refusalLogged);
        TAppFixture app;
        app.World.PowerOffSucceeds = powerOffAllowed;
        AddOne(app, Fixture("small.mp4"), 200);
        SetAfterAll(app, choice);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(app.World.OpenedUrls.size(), folderOpened);
        if (folderOpened)
            QCOMPARE(app.World.OpenedUrls[0], QUrl::fromLocalFile(Q(app.Dir / "out")));
        QCOMPARE(app.World.PowerOffRequests, powerOffs);
        QCOMPARE(app.Main().ActivityLog().Lines().contains(QStringLiteral("***关机请求被拒绝: refused by the test")),
                 refusalLogged);
    }

    // Two camcorder cards both hold 00001.MTS: one run gives them two outputs under either rule,
    // each as long as its own source, the rows show those names beforehand, and the sources stay
    // as they were. "直接覆盖该文件" replaces the earlier 00001.mkv, never the run's own output.
    void twoCardsWithTheSameClipName_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("自动生成相应的新文件名") << 0 << QStringList{"00001(New_1).mkv", "00001(New_2).mkv"};
        QTest::newRow("直接覆盖该文件") << 1 << QStringList{"00001.mkv", "00001(New_1).mkv"};
    }
    void twoCardsWithTheSameClipName()
    {
        QFETCH(int, rule);
        QFETCH(QStringList, names);
        TAppFixture app;
        const QStringList cards = {Q(app.Dir / "a/00001.MTS"), Q(app.Dir / "b/00001.MTS")};
        QVERIFY(MakeCameraClip(cards[0].toStdString(), 2));
        QVERIFY(MakeCameraClip(cards[1].toStdString(), 4));
        const QStringList sums = {Checksum(cards[0]), Checksum(cards[1])};
        QFile earlier(Q(app.Out("00001.mkv")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier output");
        earlier.close();
        Control<QComboBox>(app.Main(), "ifExistsCombo")->setCurrentIndex(rule);
        AddSeveral(app, cards, 515);
        QCOMPARE(app.Main().Jobs().Rows(), 2);
        const auto shownOutput = [&](int row) {
            return app.Main().Jobs().data(app.Main().Jobs().index(row, TJobListModel::TargetFormat), Qt::ToolTipRole).toString();
        };
        for (int row = 0; row < 2; ++row)
            QCOMPARE(shownOutput(row), Q(app.Out(names[row].toStdString())));

        SetAfterAll(app, 0);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(Status(app.Main(), row), kDone);
            QCOMPARE(shownOutput(row), Q(app.Out(names[row].toStdString())));
            const std::string source = app.Main().Jobs().Table().Entry(row).Input.FileName;
            const double length = Probe(app.Out(names[row].toStdString())).duration;
            QVERIFY2(std::abs(length - Probe(source).duration) < 0.3, qPrintable(QString::number(length)));
        }
        QCOMPARE(Checksum(cards[0]), sums[0]);
        QCOMPARE(Checksum(cards[1]), sums[1]);
        // The earlier output is kept under the renaming rule and replaced by a whole output otherwise.
        QFile replaced(Q(app.Out("00001.mkv")));
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(replaced.readAll() == "an earlier output", rule == 0);
        const QStringList& log = app.Main().ActivityLog().Lines();
        QVERIFY2(log.filter(QStringLiteral(": the output would replace another output of this run, so it is written as ") +
                            Q(app.Out(names[1].toStdString())))
                     .size() >= 1,
                 qPrintable(log.join('\n')));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
