// The window's side of finished jobs: outputs checked ("完成" or "校验失败" with the reason in the
// log and the tooltip) and outputs keeping the source's recording date.
#include "AppTestSupport.h"

#include <utime.h>

using namespace vantrel;
using namespace vantrel::test;

class CheckedOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // A good file reads "完成"; a damaged source (its index states 5 s, its data stops half-way)
    // completes with a short output that the check catches.
    void rowsShowTheCheck()
    {
        TAppFixture app;
        const std::string damaged = app.Dir / "damaged.mp4";
        int status = 0;
        RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) +
                       " -c copy -movflags +faststart " + ShellQuote(damaged) + " 2>&1",
                   &status);
        QCOMPARE(status, 0);
        std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);

        AddOne(app, app.Copy("small.mp4", "good.mp4"), 515);
        AddOne(app, damaged, 515);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        TForm1& window = app.Main();
        QCOMPARE(Status(window, 0), QStringLiteral("完成"));
        QVERIFY(window.Jobs().data(window.Jobs().index(0, TJobListModel::Status), Qt::ToolTipRole).isNull());
        QCOMPARE(Status(window, 1), QStringLiteral("校验失败"));
        const QString tip = window.Jobs().data(window.Jobs().index(1, TJobListModel::Status), Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("输出文件时长")) && tip.endsWith(QStringLiteral("，应为5.00秒")),
                 qPrintable(tip));
        const QString logLine = QStringLiteral("***校验失败: ") + Q(app.Out("damaged.mkv")) + QStringLiteral(": ") + tip;
        QVERIFY2(window.ActivityLog().Lines().contains(logLine), qPrintable(window.ActivityLog().Lines().join('\n')));
        QVERIFY(app.World.Messages.isEmpty());
    }

    void outputsKeepTheRecordingDate()
    {
        TAppFixture app;
        const std::string shot = app.Dir / "shot.mkv";
        int status = 0;
        RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) +
                       " -c copy -metadata creation_time=2019-05-04T10:11:12Z " + ShellQuote(shot) + " 2>&1",
                   &status);
        QCOMPARE(status, 0);
        const std::string stream = app.Copy("clip45.mts", "clip.m2ts");
        const time_t copiedAt = 1577880000, streamDate = 1520000000;
        const utimbuf shotTimes{copiedAt, copiedAt}, streamTimes{streamDate, streamDate};
        QCOMPARE(::utime(shot.c_str(), &shotTimes), 0);
        QCOMPARE(::utime(stream.c_str(), &streamTimes), 0);

        AddOne(app, shot, 511);
        AddOne(app, stream, 511);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), QStringLiteral("完成"));
        QCOMPARE(Status(app.Main(), 1), QStringLiteral("完成"));
        QCOMPARE(FormatTag(app.Out("shot.mp4"), "creation_time"), std::string("2019-05-04T10:11:12.000000Z"));
        QCOMPARE(FormatTag(app.Out("clip.mp4"), "creation_time"), std::string("2018-03-02T14:13:20.000000Z"));
        QCOMPARE(ModificationTime(app.Out("shot.mp4")), copiedAt);
        QCOMPARE(ModificationTime(app.Out("clip.mp4")), streamDate);
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(CheckedOutputTest)
#include "CheckedOutputTest.moc"
