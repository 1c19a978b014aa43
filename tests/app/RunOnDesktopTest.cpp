// A run's place on the desktop, against stand-in services on a private session bus: one
// notification with the counts when a run ends out of sight (none while the window is in front),
// whose action opens the output folder; the dock entry's progress and converting count; and with
// no services at all the run still completes, with one log line each; and the command run after a
// run.
#include "AppTestSupport.h"
#include "PrivateBus.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QLabel>

#include <fstream>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

// The com.canonical.Unity.LauncherEntry updates seen on a bus, as a dock sees them.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    explicit LauncherListener(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("dock")))
    {
        m_bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                      QStringLiteral("Update"), this, SLOT(Update(QString, QVariantMap)));
    }
    struct Seen {
        QString App;
        double Progress;
        bool Visible;
        qint64 Count;
    };
    QList<Seen> Updates;

public slots:
    void Update(const QString& app, const QVariantMap& properties)
    {
        Updates.append({app, properties.value("progress").toDouble(), properties.value("progress-visible").toBool(),
                        properties.value("count").toLongLong()});
    }

private:
    QDBusConnection m_bus;
};

int LogLines(TForm1& window, const QString& start)
{
    int lines = 0;
    for (const QString& line : window.ActivityLog().Lines())
        lines += line.startsWith(start);
    return lines;
}

}  // namespace

class RunOnDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(!m_bus->Address.isEmpty(), "dbus-daemon did not start");
        const QString pictures = qEnvironmentVariable("VANTREL_SCREENSHOTS");
        QVERIFY(StartStandIn(m_server, QStringLiteral(STAND_IN_NOTIFICATIONS), m_bus->Address,
                             pictures.isEmpty() ? QStringList() : QStringList{pictures}));
    }

    void cleanupTestCase()
    {
        m_server.kill();
        m_server.waitForFinished();
        m_bus.reset();
    }

    void oneNotificationAndTheDockWhileOutOfSight()
    {
        TAppFixture app;
        app.World.SessionBusAddress = m_bus->Address;
        NoAfterAllAction(app);
        LauncherListener dock(m_bus->Address);
        AddOne(app, Fixture("clip45.mts"), 501);
        const std::string broken = app.Copy("small.mp4", "broken.mp4");
        AddOne(app, broken, 501);
        std::filesystem::resize_file(broken, 0);
        app.Main().showMinimized();
        const int before = Recorded().size();

        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QTRY_COMPARE(Recorded().size(), before + 1);
        QCOMPARE(Recorded().last(), QStringLiteral("Vantrel|Vantrel|1 个文件转换完成，1 个失败|open-folder,打开输出文件夹"));

        // The dock saw the run's progress rise with one file converting, then the entry cleared.
        QTRY_VERIFY(!dock.Updates.isEmpty() && !dock.Updates.last().Visible);
        double highest = 0;
        bool countedOne = false;
        for (const LauncherListener::Seen& seen : dock.Updates) {
            QCOMPARE(seen.App, QStringLiteral("application://vantrel.desktop"));
            QVERIFY(seen.Progress + 1e-9 >= highest || !seen.Visible);
            highest = std::max(highest, seen.Progress);
            countedOne = countedOne || (seen.Visible && seen.Count == 1 && seen.Progress > 0 && seen.Progress < 0.5);
        }
        QVERIFY(countedOne);
        QVERIFY2(dock.Updates.size() < 200, qPrintable(QString::number(dock.Updates.size())));

        // The notification's action opens the output folder.
        QDBusInterface(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                       QStringLiteral("org.freedesktop.Notifications"), Observer())
            .call(QStringLiteral("Invoke"), uint(Recorded().size()), QStringLiteral("open-folder"));
        QTRY_COMPARE(app.World.OpenedUrls.size(), 1);
        QCOMPARE(app.World.OpenedUrls[0], QUrl::fromLocalFile(Q(app.Dir / "out")));
    }

    void nothingWhileTheWindowIsInFront()
    {
        TAppFixture app;
        app.World.SessionBusAddress = m_bus->Address;
        NoAfterAllAction(app);
        AddOne(app, Fixture("small.mp4"), 200);
        app.Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.Main()));
        const int before = Recorded().size();
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QTest::qWait(300);
        QCOMPARE(Recorded().size(), before);
    }

    void withoutServicesTheRunCompletes_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::newRow("a bus without services") << true;
        QTest::newRow("no session bus") << false;
    }

    void withoutServicesTheRunCompletes()
    {
        QFETCH(bool, bus);
        PrivateBus bare;
        TAppFixture app;
        app.World.SessionBusAddress = bus ? bare.Address : QString();
        NoAfterAllAction(app);
        app.Main().showMinimized();
        AddOne(app, Fixture("small.mp4"), 200);
        AddOne(app, app.Copy("small.mp4", "second.mp4"), 200);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), JobStatus::Done);
        QCOMPARE(Status(app.Main(), 1), JobStatus::Done);
        QTRY_COMPARE(LogLines(app.Main(), QStringLiteral("***无法显示桌面通知: ")), 1);
        // A dock needs no answer: only a missing bus is said, once.
        QCOMPARE(LogLines(app.Main(), QStringLiteral("***无法在任务栏显示进度: ")), bus ? 0 : 1);
    }

    // "使用电池时暂停转换": a stand-in UPower says the machine runs on battery and the run
    // pauses, saying so in the status bar; back on mains it resumes and completes.
    void aRunWaitsOnBattery()
    {
        PrivateBus system;
        ChildProcess upower;
        QVERIFY(StartStandIn(upower, QStringLiteral(STAND_IN_UPOWER), system.Address));
        TAppFixture app;
        app.World.SleepBusAddress = system.Address;
        NoAfterAllAction(app);
        QCheckBox* box = Control<QCheckBox>(app.Main(), "pauseOnBatteryBox");
        if (!box->isChecked())
            Tick(box);
        AddOne(app, Fixture("clip45.mts"), 501);
        Convert(app);
        QVERIFY(WaitConverting(app, 0));
        QDBusInterface power(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                             QStringLiteral("org.freedesktop.UPower"),
                             QDBusConnection::connectToBus(system.Address, QStringLiteral("upower switch")));
        power.call(QStringLiteral("SetOnBattery"), true);
        TForm1& window = app.Main();
        QTRY_VERIFY(window.Paused());
        QCOMPARE(Status(window, 0), JobStatus::Paused);
        QVERIFY(!Control<QLabel>(window, "powerNote")->text().isEmpty());
        const QString held = Cell(window, 0, TJobListModel::CurrentTime);
        QTest::qWait(1500);
        QCOMPARE(Cell(window, 0, TJobListModel::CurrentTime), held);  // no progress while paused

        power.call(QStringLiteral("SetOnBattery"), false);
        QTRY_VERIFY(!window.Paused());
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(window, 0), JobStatus::Done);
        QVERIFY(Control<QLabel>(window, "powerNote")->text().isEmpty());
        upower.kill();
        upower.waitForFinished();
    }

    // "运行命令...": the command line asked for once and kept in system.ini, run after the run
    // with the output folder and the counts, its words taken as they are (no shell), its exit
    // code in the log.
    void aCommandRunsAfterTheRun()
    {
        TAppFixture app;
        const std::string script = app.Dir / "after run.sh";
        {
            std::ofstream file(script);
            file << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit 3\n";
        }
        fs::permissions(script, fs::perms::owner_all);
        const QString commandLine = QLatin1Char('"') + Q(script) + QStringLiteral("\" \"x;y\" $HOME");
        app.World.TextAnswers.enqueue(commandLine);
        QComboBox* afterAll = Control<QComboBox>(app.Main(), "afterAllCombo");
        Pick(afterAll, QStringLiteral("运行命令..."));
        emit afterAll->activated(afterAll->currentIndex());
        QCOMPARE(TIniFile(app.SettingsPath).ReadString("AfterAll", "Command", ""), commandLine.toStdString());

        AddOne(app, Fixture("small.mp4"), 200);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QTRY_COMPARE(LogLines(app.Main(), QStringLiteral("命令已结束，退出码 3: ") + commandLine), 1);
        const std::vector<std::string> arguments = Lines(RunCommand("cat " + ShellQuote(script + ".args")));
        QCOMPARE(arguments, (std::vector<std::string>{"x;y", "$HOME", app.Dir / "out", "1", "0"}));
    }

private:
    QDBusConnection Observer() { return QDBusConnection::connectToBus(m_bus->Address, QStringLiteral("observer")); }

    QStringList Recorded()
    {
        QDBusInterface server(QStringLiteral("org.freedesktop.Notifications"),
                              QStringLiteral("/org/freedesktop/Notifications"),
                              QStringLiteral("org.freedesktop.Notifications"), Observer());
        const QDBusReply<QStringList> reply = server.call(QStringLiteral("Recorded"));
        if (!reply.isValid())
            qFatal("stand-in notification server: %s", qPrintable(reply.error().message()));
        return reply.value();
    }

    static void NoAfterAllAction(TAppFixture& app)
    {
        Control<QComboBox>(app.Main(), "afterAllCombo")->setCurrentIndex(0);
    }

    std::unique_ptr<TMainThreadPump> m_pump;
    std::unique_ptr<PrivateBus> m_bus;
    ChildProcess m_server;
};

QTEST_MAIN(RunOnDesktopTest)
#include "RunOnDesktopTest.moc"
