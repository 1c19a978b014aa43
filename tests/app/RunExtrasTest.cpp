// What a run shows and holds beside the job list's defined columns: the remaining times from a
// scripted clock, and the sleep inhibitor lock taken from a stand-in logind on a private bus.
#include "AppTestSupport.h"

#include <QLabel>
#include <QRegularExpression>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QString Remaining(TForm1& window, int row) { return Cell(window, row, TJobListModel::Remaining); }
QString QueueText(TForm1& window) { return Control<QLabel>(window, "queueEstimate")->text(); }

const QRegularExpression kClockText(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));

}  // namespace

class RunExtrasTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // The clock stands still until the jobs have reported: nothing can be estimated and nothing
    // is shown. Three seconds later by the clock the converting rows and the queue show times;
    // when the run ends they are gone.
    void remainingTimesFollowTheClock()
    {
        TAppFixture app;
        app.World.FixedClockMs = 1000;
        AddOne(app, Fixture("clip45.mts"), 501);
        AddOne(app, app.Copy("clip45.mts", "second.mts"), 501);
        AddOne(app, app.Copy("clip45.mts", "third.mts"), 501);
        Control<QComboBox>(app.Main(), "jobsCombo")->setCurrentIndex(1);
        TForm1& window = app.Main();
        Convert(app);
        QVERIFY(WaitConverting(app, 0));
        QVERIFY(WaitConverting(app, 1));
        QCOMPARE(Remaining(window, 0), QString());
        QCOMPARE(QueueText(window), QString());

        app.World.FixedClockMs = 4000;
        QVERIFY(WaitFor([&] { return !QueueText(window).isEmpty(); }));
        QVERIFY2(QueueText(window).startsWith(QStringLiteral("全部转换预计还需：")), qPrintable(QueueText(window)));
        QVERIFY(kClockText.match(QueueText(window).section(QStringLiteral("："), 1)).hasMatch());
        QVERIFY(WaitFor([&] { return !Remaining(window, 0).isEmpty() || Status(window, 0) == JobStatus::Done; }));
        if (Status(window, 0) != JobStatus::Done)
            QVERIFY2(kClockText.match(Remaining(window, 0)).hasMatch(), qPrintable(Remaining(window, 0)));
        QCOMPARE(Remaining(window, 2), QString());  // waiting

        QVERIFY(WaitRunEnded(app));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Remaining(window, row), QString());
        QCOMPARE(QueueText(window), QString());
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(RunExtrasTest)
#include "RunExtrasTest.moc"
