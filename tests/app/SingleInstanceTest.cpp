// One window per user: a later start hands its files to the first over a local socket, with the
// program itself started twice.
#include "AppTestSupport.h"

#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <thread>

using namespace vantrel;
using namespace vantrel::test;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // The paths arrive whole and in order, odd names included; a start that finds nobody
    // listening is told so, and a name left behind by an ended program is taken over.
    void pathsArriveWhole()
    {
        QTemporaryDir runtime;
        const QString name = runtime.filePath(QStringLiteral("vantrel.socket"));
        TSingleInstance later(name);
        QVERIFY(!later.HandOver({QStringLiteral("/a.mp4")}, 500));

        {
            QFile leftover(name);  // what a killed program leaves behind
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        TSingleInstance first(name);
        QVERIFY(first.Listen());
        QSignalSpy arrived(&first, &TSingleInstance::FilesArrived);
        const QStringList paths{QStringLiteral("/clips/测试 视频 \"引号\".mts"), QStringLiteral("/clips/line\nbreak.mp4"),
                                QStringLiteral("/clips/b.mp4")};
        // The first start answers from its event loop; the later one waits in its own thread.
        bool handed = false;
        std::thread laterStart([&] { handed = TSingleInstance(name).HandOver(paths); });
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 10000);
        laterStart.join();
        QVERIFY(handed);
        QCOMPARE(arrived[0][0].toStringList(), paths);
    }

    // The program started a second time with a file hands it over and ends at once; the first
    // window goes on running. Without a first window a start stays, with its own window.
    void secondStartHandsOverAndEnds()
    {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("HOME"), home.path());
        const QString program = Q(ToolPath("vantrel"));
        // The program keeps its settings beside itself; they are as they were afterwards.
        QFile settings(Q(ToolPath("system.ini")));
        const bool hadSettings = settings.open(QIODevice::ReadOnly);
        const QByteArray earlierSettings = hadSettings ? settings.readAll() : QByteArray();
        settings.close();
        const auto restoreSettings = qScopeGuard([&] {
            if (!hadSettings) {
                QFile::remove(settings.fileName());
            } else if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                settings.write(earlierSettings);
                settings.close();
            }
        });

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(program, {QStringLiteral("--lang"), QStringLiteral("zh")});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.filePath(QStringLiteral("vantrel.socket"))), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(program, {Q(Fixture("small.mp4"))});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        // The first window is gone and left its socket behind: the next start is a window again.
        QProcess third;
        third.setProcessEnvironment(environment);
        third.start(program, {QStringLiteral("--lang"), QStringLiteral("zh")});
        QVERIFY(third.waitForStarted());
        QVERIFY(!third.waitForFinished(3000));
        third.kill();
        QVERIFY(third.waitForFinished(10000));
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
