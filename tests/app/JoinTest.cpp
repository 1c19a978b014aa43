// Joining rows: the clips a camcorder split one recording into become one file that lasts as
// long as they do together and whose timestamps never go back; sources that cannot be joined
// are refused with the first difference named.
#include "AppTestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

class JoinTest : public QObject {
    Q_OBJECT

private slots:
    // A single pump is made for the whole test case and kept in m_pump for every test.
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void splitClipsBecomeOneFile_data()
    {
        // format is the output format type each piece is added with, output is the joined file's
        // name in the output folder, and streams lists the streams whose packets are checked.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("streams");
        QTest::newRow("mkv, picture and sound") << 515 << "part0.mkv" << QStringList{"v:0", "a:0"};
        // AMR-NB is encoded by the engine's own adapter, which every joined piece must reach.
        QTest::newRow("amr, sound only") << 209 << "part0.amr" << QStringList{"a:0"};
    }

    void splitClipsBecomeOneFile()
    {
        QFETCH(int, format);
        QFETCH(QString, output);
        QFETCH(QStringList, streams);
        TAppFixture app;
        // One 45 s recording in three pieces, as a camcorder writes it.
        int status = 0;
        // ffmpeg copies the 45 s fixture into 15 s segments, part0.mts to part2.mts, in the
        // fixture's folder, and status receives its exit code.
        RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("clip45.mts")) +
                       " -map 0 -c copy -f segment -segment_time 15 " + ShellQuote(app.Dir / "part%d.mts") + " 2>&1",
                   &status);
        QCOMPARE(status, 0);
        // The probed durations of the pieces add up to the length the joined file must have.
        double sum = 0;
        for (int n = 0; n < 3; ++n) {
            AddOne(app, app.Dir / ("part" + std::to_string(n) + ".mts"), format);
            sum += Probe(app.Dir / ("part" + std::to_string(n) + ".mts")).duration;
        }
        // There is no fourth piece, so the three rows cover the whole recording.
        QVERIFY(!std::filesystem::exists(app.Dir / "part3.mts"));
        TForm1& window = app.Main();
        QCOMPARE(window.Jobs().Rows(), 3);

        // With all three rows selected, the join button folds them into one row numbered 1 that
        // names the first piece and counts the other two.
        window.JobList()->selectAll();
        QTest::mouseClick(Control<QPushButton>(window, "joinButton"), Qt::LeftButton);
        QCOMPARE(window.Jobs().Rows(), 1);
        QCOMPARE(Cell(window, 0, TJobListModel::Source), QStringLiteral("part0.mts (+2个文件)"));
        QCOMPARE(Cell(window, 0, TJobListModel::Number), QStringLiteral("1"));
        QVERIFY(app.World.Messages.isEmpty());

        Convert(app);
        QVERIFY(WaitRunEnded(app, 300000));
        QVERIFY2(app.World.Messages.isEmpty(), qPrintable(app.World.Messages.value(0).Text));
        QVERIFY2(Status(window, 0) == QStringLiteral("完成"), qPrintable(window.Jobs().Row(0).Note));
        const std::string joined = app.Out(output.toStdString());
        // The joined length must be within 0.1 s of the sum of the pieces.
        QVERIFY2(std::abs(Probe(joined).duration - sum) <= 0.1,
                 qPrintable(QStringLiteral("%1 s joined, %2 s in the pieces").arg(Probe(joined).duration).arg(sum)));
        for (const QString& stream : streams) {
            const std::vector<ProbedPacket> packets = ProbePackets(joined, stream.toStdString());
            // Each checked stream must have more than 100 packets, decoding times that never go
            // back, and a last presentation time within half a second of the sum.
            QVERIFY(packets.size() > 100);
            for (size_t n = 1; n < packets.size(); ++n)
                QVERIFY2(packets[n].dts >= packets[n - 1].dts, qPrintable(QStringLiteral("%1 packet %2").arg(stream).arg(n)));
            QVERIFY(packets.back().pts > sum - 0.5);
        }
        // Only the joined file was written.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(app.Dir / "out"), {}), 1);
    }

    void mismatchedSourcesAreRefused()
    {
        TAppFixture app;
        // The two fixtures differ in picture size, so the join is refused with one message that
        // sets the second file's size against the first's, and both rows stay.
        AddOne(app, Fixture("small.mp4"), 515);
        AddOne(app, Fixture("clip45.mts"), 515);
        app.Main().JobList()->selectAll();
        QTest::mouseClick(Control<QPushButton>(app.Main(), "joinButton"), Qt::LeftButton);
        QCOMPARE(app.Main().Jobs().Rows(), 2);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text,
                 QStringLiteral("不能合并：第2个文件的视频尺寸为 160x120，与第1个文件的 320x240 不同"));
    }

    void oneRowIsNotJoined()
    {
        TAppFixture app;
        AddOne(app, Fixture("small.mp4"), 515);
        // With a single row, the join button shows one message and leaves the row as it is.
        QTest::mouseClick(Control<QPushButton>(app.Main(), "joinButton"), Qt::LeftButton);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("请先选择要合并的多个文件！"));
    }

private:
    // Lives from initTestCase until the test case ends.
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(JoinTest)
#include "JoinTest.moc"
