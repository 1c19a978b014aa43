#include "app/Logind.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

namespace vantrel {

std::unique_ptr<QDBusPendingCallWatcher> CallLogind(const QDBusConnection& bus, const QString& method,
                                                    const QVariantList& arguments, QString& whyNot)
{
    if (!bus.isConnected()) {
        whyNot = bus.lastError().message();
        if (whyNot.isEmpty())
            whyNot = QStringLiteral("no system bus");
        return nullptr;
    }
    // A plain method call: QDBusInterface would first introspect the service with a blocking call.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"), method);
    call.setArguments(arguments);
    return std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, kLogindTimeoutMs));
}

QString LogindRefusal(const QDBusPendingCall& call)
{
    if (!call.isError())
        return {};
    const QString message = call.error().message();
    return message.isEmpty() ? call.error().name() : message;
}

}  // namespace vantrel
