// Quick row selections over files of different kinds: the panel ends on the last file with no
// player or thread left over, and a broken file's message goes to the activity log.
#include "PanelTestSupport.h"

#include <QElapsedTimer>

namespace vantrel::test {

class PanelStressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UsePanelDrivers();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // A click every 100 ms, or as soon as the window has handled the one before.
    void fiftyQuickSelections()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        // A broken file in the list: it was a good clip when added, then it was cut short.
        const std::string broken = app.Copy("small.mp4", "broken.mp4");
        AddSeveral(app, {Q(Fixture("small.mp4")), Q(Fixture("audio_only.m4a")), Q(broken), Q(Fixture("avchd.mts"))},
                   200);
        QCOMPARE(window.Jobs().Rows(), 4);
        QStringList files;  // in row order
        for (int row = 0; row < 4; ++row)
            files << window.Jobs().Row(row).Source;
        const int videoRow = static_cast<int>(files.indexOf(Q(Fixture("small.mp4"))));
        QVERIFY(videoRow >= 0);
        std::filesystem::resize_file(broken, 0);

        // The threads of one open file, once anything the first open starts for good is running.
        ClickRow(window, videoRow);
        QVERIFY(WaitFor([&] { return window.Player().FileOpened(); }, 10000));
        QTest::qWait(300);
        const int threadsWithOneFile = ThreadCount();

        const QString brokenText = Q(broken);
        const int logLinesBefore = window.ActivityLog().Lines().size();
        QElapsedTimer clock;
        clock.start();
        int lastRow = 0;
        for (int selection = 0; selection < 50; ++selection) {
            // Rows in an order that changes kind at every step, ending on the small video.
            lastRow = selection == 49 ? videoRow : (selection * 3 + 1) % 4;
            ClickRow(window, lastRow);
            const qint64 due = (selection + 1) * 100;
            if (clock.elapsed() < due)
                QTest::qWait(static_cast<int>(due - clock.elapsed()));
        }
        qInfo("50 selections took %lld ms", static_cast<long long>(clock.elapsed()));

        QCOMPARE(window.PreviewFile(), files[lastRow]);
        QCOMPARE(Q(window.Player().FileName()), files[lastRow]);
        QVERIFY(WaitFor(
            [&] {
                int64_t pts = 0;
                return !window.Player().CurrentFrame(pts)->Empty();
            },
            15000));
        // The last file's picture is on the screen.
        const QRect box = LetterboxedBox(313, 190, 320.0 / 240.0);
        const QImage expected = FirstPictureByCli(files[lastRow].toStdString(), box.width(), box.height());
        QVERIFY(WaitFor([&] { return MeanDifference(GrabPanel(window), box, expected) < 8; }, 15000));

        // The broken file said why it could not be opened.
        bool brokenLogged = false;
        const QStringList& log = window.ActivityLog().Lines();
        for (int i = logLinesBefore; i < log.size(); ++i)
            brokenLogged = brokenLogged || log[i].contains(QStringLiteral("broken.mp4")) ||
                           log[i].contains(QStringLiteral("Invalid data"));
        QVERIFY2(brokenLogged, qPrintable(log.mid(logLinesBefore).join(QLatin1Char('\n'))));

        // One file's threads, no more.
        QTest::qWait(300);
        QVERIFY2(ThreadCount() <= threadsWithOneFile,
                 qPrintable(QStringLiteral("%1 threads, %2 with one file").arg(ThreadCount()).arg(threadsWithOneFile)));
        window.Player().Close(true);
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

}  // namespace vantrel::test

QTEST_MAIN(vantrel::test::PanelStressTest)
#include "PanelStressTest.moc"
