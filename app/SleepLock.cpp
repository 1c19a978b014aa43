#include "app/SleepLock.h"

#include "app/Logind.h"

#include <QDBusReply>

namespace vantrel {

std::unique_ptr<TSleepLock> TSleepLock::Take(const QDBusConnection& bus, const QString& why, QString& whyNot)
{
    const std::unique_ptr<QDBusInterface> manager = LogindManager(bus, whyNot);
    if (!manager)
        return nullptr;
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        manager->call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QStringLiteral("Vantrel"), why,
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
