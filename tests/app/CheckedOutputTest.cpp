// The window's side of finished jobs: outputs checked against what the run read, and outputs
// keeping the source's recording date.
#include "AppTestSupport.h"
#include "support/MisstatedLength.h"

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

    // Sources whose headers misstate their length (an ASF header 2 s short, a variable-rate bare
    // AMR, 1080i MPEG-1 in a program stream) read "完成": their outputs are held against what
    // the run read, not against the headers.
    void misstatedLengthsPassTheCheck()
    {
        TAppFixture app;
        const std::string asf = MakeAsfWithShortHeader(app.Dir / "lying.wmv");
        const std::string amr = MakeVariableRateAmr(app.Dir / "vbr.amr");
        QVERIFY(!asf.empty() && !amr.empty());
        AddOne(app, asf, 506);
        AddOne(app, amr, 506);
        AddOne(app, app.Copy("avchd.mts", "camera.mts"), 506);
        Convert(app);
        QVERIFY(WaitRunEnded(app, 180000));
        TForm1& window = app.Main();
        for (int row = 0; row < 3; ++row)
            QVERIFY2(Status(window, row) == QStringLiteral("完成"),
                     qPrintable(window.ActivityLog().Lines().join('\n')));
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
