// A stand-in for systemd-logind's inhibitor locks on a private bus (the address is the first
// argument): Inhibit hands out the write end of a pipe as logind hands out its lock descriptor,
// and a lock counts as held until every copy of that end is closed. HeldInhibitors lists the
// locks still held as "what|who|why|mode". Prints "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

class StandInManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        m_locks.push_back({ends[0], what + '|' + who + '|' + why + '|' + mode});
        QDBusUnixFileDescriptor handed(ends[1]);  // keeps a duplicate for the reply
        ::close(ends[1]);
        return handed;
    }

    QStringList HeldInhibitors()
    {
        QStringList held;
        std::vector<Lock> still;
        for (const Lock& lock : m_locks) {
            pollfd end{lock.readEnd, POLLIN, 0};
            // The reader sees the pipe hang up once no write end is open anywhere.
            if (::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP)) {
                ::close(lock.readEnd);
                continue;
            }
            held << lock.description;
            still.push_back(lock);
        }
        m_locks = still;
        return held;
    }

private:
    struct Lock {
        int readEnd;
        QString description;
    };
    std::vector<Lock> m_locks;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus"));
    StandInManager manager;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "stand-in logind: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "StandInLogind.moc"
