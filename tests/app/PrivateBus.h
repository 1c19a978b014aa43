// A private message bus for tests (dbus-daemon), ended with the object or with the test, and the
// stand-in services the tests start on it.
#pragma once

#include "ChildProcess.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantrel::test {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.Start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (m_daemon.waitForReadyRead(10000))
            Address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    QString Address;

private:
    ChildProcess m_daemon;
};

// Starts a stand-in service program with the bus address and its further arguments; true once it
// has said "ready".
inline bool StartStandIn(ChildProcess& process, const QString& program, const QString& busAddress,
                         const QStringList& more = {})
{
    process.Start(program, QStringList{busAddress} + more);
    return process.waitForReadyRead(10000) && process.readLine().trimmed() == "ready";
}

}  // namespace vantrel::test
