// The sleep inhibitor lock of a run, taken from a stand-in logind on a private bus: held while
// the run converts, released when it ends, is stopped, or the window closes, and gone with a
// process that is killed; without logind the run goes on and says so once in the log.
#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "PrivateBus.h"

#include <QDBusInterface>
#include <QDBusReply>

#include <signal.h>

#include <functional>
#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kOneFileLock = QStringLiteral("sleep:idle|Vantrel|Vantrel 正在转换 1 个文件|block");

}  // namespace

class SleepLockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(!m_bus->Address.isEmpty(), "dbus-daemon did not start");
        m_logind.Start(QStringLiteral(STAND_IN_LOGIND), {m_bus->Address});
        QVERIFY(m_logind.waitForReadyRead(10000));
        QCOMPARE(m_logind.readLine().trimmed(), QByteArray("ready"));
    }

    void cleanupTestCase()
    {
        m_logind.kill();
        m_logind.waitForFinished();
        m_bus.reset();
    }

    void heldWhileConverting_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("run ends") << "ends";
        QTest::newRow("stopped") << "stop";
        QTest::newRow("window closed") << "close";
    }

    void heldWhileConverting()
    {
        QFETCH(QString, end);
        TAppFixture app;
        app.World.SleepBusAddress = m_bus->Address;
        SetAfterAll(app);
        AddOne(app, Fixture("clip45.mts"), 501);
        QCOMPARE(Held(), QStringList());
        Convert(app);
        QVERIFY(WaitConverting(app, 0));
        // Asked without waiting: the lock is there once logind has answered.
        QTRY_COMPARE(Held(), QStringList{kOneFileLock});

        if (end == QStringLiteral("stop")) {
            app.World.QuestionAnswers.enqueue(true);
            Trigger(app.Main(), "stopAction");
        } else if (end == QStringLiteral("close")) {
            app.World.QuestionAnswers.enqueue(true);  // yes, close while converting
            app.Main().close();
            QCOMPARE(Held(), QStringList());
            return;
        }
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), end == QStringLiteral("stop") ? JobStatus::Stopped : JobStatus::Done);
        QCOMPARE(Held(), QStringList());
        QVERIFY(!app.Main().ActivityLog().Lines().join('\n').contains(QStringLiteral("无法阻止系统休眠")));
    }

    void goneWithAKilledProcess()
    {
        ChildProcess holder;
        holder.Start(QStringLiteral(SLEEP_LOCK_HOLDER), {m_bus->Address});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        QCOMPARE(Held(), QStringList{kOneFileLock});
        holder.kill();  // SIGKILL: nothing of the program runs any more
        QVERIFY(holder.waitForFinished());
        QCOMPARE(Held(), QStringList());
    }

    void withoutLogindTheRunGoesOn()
    {
        PrivateBus bare;  // a bus on which nothing answers for logind
        QVERIFY(!bare.Address.isEmpty());
        TAppFixture app;
        app.World.SleepBusAddress = bare.Address;
        SetAfterAll(app);
        AddOne(app, Fixture("small.mp4"), 200);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), JobStatus::Done);
        int lines = 0;
        for (const QString& line : app.Main().ActivityLog().Lines())
            lines += line.startsWith(QStringLiteral("***无法阻止系统休眠: "));
        QCOMPARE(lines, 1);
    }

    // logind stops answering (SIGSTOP) before 转换 is pressed: the window still answers at once,
    // the run converts, and the lock that never came is one line in the log.
    void aLogindThatHangsDoesNotHoldTheWindow()
    {
        const qint64 logind = m_logind.processId();
        QCOMPARE(::kill(logind, SIGSTOP), 0);
        const std::unique_ptr<void, std::function<void(void*)>> goOn(
            this, [logind](void*) { ::kill(logind, SIGCONT); });
        TAppFixture app;
        app.World.SleepBusAddress = m_bus->Address;
        SetAfterAll(app);
        AddOne(app, Fixture("clip45.mts"), 501);

        QElapsedTimer pressed;
        pressed.start();
        Convert(app);
        const qint64 pressMs = pressed.elapsed();
        // The next event the window gets is answered without waiting for the bus.
        QElapsedTimer queued;
        queued.start();
        qint64 answeredMs = -1;
        QTimer::singleShot(0, &app.Main(), [&] { answeredMs = queued.elapsed(); });
        QTRY_VERIFY(answeredMs >= 0);
        qInfo("转换 returned after %lld ms, the next event was answered after %lld ms", pressMs, answeredMs);
        // A call that waited for logind would take its whole timeout (5 s) or more.
        QVERIFY2(pressMs < 2000, qPrintable(QString::number(pressMs)));
        QVERIFY2(answeredMs < 1000, qPrintable(QString::number(answeredMs)));

        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), JobStatus::Done);
        int lines = 0;
        for (const QString& line : app.Main().ActivityLog().Lines())
            lines += line.startsWith(QStringLiteral("***无法阻止系统休眠: "));
        QVERIFY(lines <= 1);
    }

private:
    // The locks the stand-in counts as held.
    QStringList Held()
    {
        QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"),
                               QDBusConnection::connectToBus(m_bus->Address, QStringLiteral("observer")));
        const QDBusReply<QStringList> reply = manager.call(QStringLiteral("HeldInhibitors"));
        if (!reply.isValid())
            qFatal("stand-in logind: %s", qPrintable(reply.error().message()));
        return reply.value();
    }

    // "无任何操作" after the run, so that no folder is opened.
    static void SetAfterAll(TAppFixture& app) { Control<QComboBox>(app.Main(), "afterAllCombo")->setCurrentIndex(0); }

    std::unique_ptr<TMainThreadPump> m_pump;
    std::unique_ptr<PrivateBus> m_bus;
    ChildProcess m_logind;
};

QTEST_MAIN(SleepLockTest)
#include "SleepLockTest.moc"
