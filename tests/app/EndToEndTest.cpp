// The program end to end through its windows: files added through the dialogs and converted at
// two jobs into outputs that ffprobe accepts; bad files in a batch; closing the window while jobs
// run.
#include "AppTestSupport.h"

#include <QDir>
#include <QStatusBar>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The length a player shows: the video stream's for a video file, the file's otherwise.
double PlayingTime(const std::string& path)
{
    const double video = VideoDuration(path);
    return video >= 0 ? video : Probe(path).duration;
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void threeFilesAtTwoJobs()
    {
        TAppFixture app;
        struct Job {
            const char* source;
            int format;
            const char* output;
            const char* videoCodec;  // empty: audio only
            const char* audioCodec;
        };
        const Job jobs[] = {
            {"avchd2s.mts", 501, "avchd2s.mp4", "h264", "ac3"},
            {"mpeg4.avi", 501, "mpeg4.mp4", "h264", "ac3"},
            {"small.mp4", 200, "small.mp3", "", "mp3"},
        };
        for (const Job& job : jobs)
            AddOne(app, Fixture(job.source), job.format);
        QCOMPARE(app.Main().Jobs().Rows(), 3);
        Control<QComboBox>(app.Main(), "jobsCombo")->setCurrentIndex(1);
        TRowRecorder rows(app.Main());
        Convert(app);
        QVERIFY(WaitRunEnded(app, 300000));

        for (int row = 0; row < 3; ++row) {
            const Job& job = jobs[row];
            QCOMPARE(Status(app.Main(), row), QStringLiteral("完成"));
            QCOMPARE(Progress(app.Main(), row), 100);
            const ProbedFile output = Probe(app.Out(job.output));
            QVERIFY2(output.readable, job.output);
            QStringList streams;
            for (const ProbedStream& stream : output.streams)
                streams << Q(stream.type + ":" + stream.codec);
            QStringList expected;
            if (*job.videoCodec)
                expected << QStringLiteral("video:") + job.videoCodec;
            expected << QStringLiteral("audio:") + job.audioCodec;
            QCOMPARE(streams, expected);
            const double source = PlayingTime(Fixture(job.source));
            const double converted = PlayingTime(app.Out(job.output));
            QVERIFY2(std::abs(converted - source) <= 0.1,
                     qPrintable(QStringLiteral("%1: %2 s from %3 s").arg(job.output).arg(converted).arg(source)));
            QVERIFY(DecodeErrors(app.Out(job.output)).empty());
        }
        // The two long jobs ran side by side.
        QVERIFY(rows.FirstActive(1) < rows.Done(0));
        QCOMPARE(app.World.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(Q(app.Dir / "out"))});
        QVERIFY(app.World.Messages.isEmpty());
    }

    // A text file named .mts is refused with its message and log lines when it is added; a
    // truncated transport stream converts what it holds; neither holds up the other rows.
    void badFilesInABatch()
    {
        TAppFixture app;
        const std::string text = app.Copy("text.mp4", "notes.mts");
        const QStringList files = {Q(app.Copy("small.mp4", "first.mp4")), Q(text), Q(Fixture("truncated.mts")),
                                   Q(app.Copy("small.mp4", "last.mp4"))};
        AddSeveral(app, files, 1);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("无法识别的音频或视频文件！") + Q(text));
        QVERIFY(app.Main().ActivityLog().Lines().filter(QStringLiteral("***文件打开失败 ")).size() == 1);
        QCOMPARE(app.Main().Jobs().Rows(), 3);
        const QStringList order = {"first.mp4", "truncated.mts", "last.mp4"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(QFileInfo(Cell(app.Main(), row, TJobListModel::Source)).fileName(), order[row]);
            QCOMPARE(Cell(app.Main(), row, TJobListModel::Number), QString::number(row + 1));
        }

        Convert(app);
        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Status(app.Main(), row), QStringLiteral("完成"));
        for (const char* output : {"last.avi", "truncated.avi", "first.avi"})
            QVERIFY2(Probe(app.Out(output)).readable, output);
        QVERIFY(Probe(app.Out("truncated.avi")).duration < Probe(Fixture("truncated.mts")).duration + 0.1);
        QCOMPARE(app.World.Messages.size(), 1);
    }

    // Closing during a run asks first, and a "no" leaves the run going. Closed, the running jobs
    // stop: what they converted is kept under a marked name, never under the output's own name nor
    // over the file of that name that was there before (the rule is "直接覆盖该文件"); no temporary
    // file is left, and the waiting job never starts.
    void closingWhileJobsRun()
    {
        TAppFixture app;
        Control<QComboBox>(app.Main(), "ifExistsCombo")->setCurrentIndex(1);
        const QString earlier = Q(app.Out("a.mp4"));
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier output");
        file.close();
        const std::string earlierSum = RunCommand("md5sum < " + ShellQuote(earlier.toStdString()));
        AddOne(app, app.Copy("clip45.mts", "a.mts"), 501);
        AddOne(app, app.Copy("clip45.mts", "b.mts"), 501);
        AddOne(app, app.Copy("small.mp4", "waiting.mp4"), 200);
        Control<QComboBox>(app.Main(), "jobsCombo")->setCurrentIndex(1);
        Convert(app);
        QVERIFY(WaitFor([&] { return Progress(app.Main(), 0) >= 20 && Progress(app.Main(), 1) >= 5; }));

        QVERIFY(!app.Main().close());  // the answer is "cancel"
        QCOMPARE(app.World.Messages.size(), 1);
        QVERIFY(app.World.Messages[0].Question);
        QCOMPARE(app.World.Messages[0].Caption, QStringLiteral("提示信息"));
        QCOMPARE(Availability(app.Main()), kConverting);

        app.World.QuestionAnswers.enqueue(true);
        QVERIFY(app.Main().close());
        QVERIFY(!app.Main().isVisible());
        QCOMPARE(app.World.Messages.size(), 2);
        QCOMPARE(RunCommand("md5sum < " + ShellQuote(earlier.toStdString())), earlierSum);
        QVERIFY(!QFileInfo::exists(Q(app.Out("b.mp4"))));
        for (const char* kept : {"a(未完成).mp4", "b(未完成).mp4"}) {
            const ProbedFile part = Probe(app.Out(kept));
            QVERIFY2(part.readable && part.duration > 0 && part.duration < 45, kept);
        }
        QTest::qWait(300);  // anything still on its way arrives now and must change nothing
        QVERIFY(app.World.OpenedUrls.isEmpty());
        app.Windows = TAppWindows();
        const QStringList left = QDir(Q(app.Dir / "out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left, (QStringList{"a(未完成).mp4", "a.mp4", "b(未完成).mp4"}));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
