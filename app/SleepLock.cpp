#include "app/SleepLock.h"

#include <QDBusInterface>
#include <QDBusReply>

namespace vantrel {

std::unique_ptr<TSleepLock> TSleepLock::Take(const QDBusConnection& bus, const QString& why, QString& whyNot)
{
    if (!bus.isConnected()) {
        whyNot = bus.lastError().message();
        if (whyNot.isEmpty())
            whyNot = QStringLiteral("no system bus");
        return nullptr;
    }
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    manager.setTimeout(5000);  // a bus that hangs must not hold the start of a run long
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QStringLiteral("Vantrel"), why,
                     QStringLiteral("block"));
    if (!reply.isValid()) {
        whyNot = reply.error().message();
        return nullptr;
    }
    if (!reply.value().isValid()) {
        whyNot = QStringLiteral("logind returned no lock");
        return nullptr;
    }
    return std::unique_ptr<TSleepLock>(new TSleepLock(reply.value()));
}

}  // namespace vantrel
