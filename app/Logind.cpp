#include "app/Logind.h"

namespace vantrel {

std::unique_ptr<QDBusInterface> LogindManager(const QDBusConnection& bus, QString& whyNot)
{
    if (!bus.isConnected()) {
        whyNot = bus.lastError().message();
        if (whyNot.isEmpty())
            whyNot = QStringLiteral("no system bus");
        return nullptr;
    }
    auto manager = std::make_unique<QDBusInterface>(QStringLiteral("org.freedesktop.login1"),
                                                    QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"), bus);
    manager->setTimeout(5000);
    return manager;
}

}  // namespace vantrel
