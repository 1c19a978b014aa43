/*
 * Sends calls to logind's Manager interface without waiting, and turns the error of a finished
 * call into text. CallLogind fails early with a reason when the bus is down; otherwise it hands
 * the call to SendWithoutWaiting with kLogindTimeoutMs.
 */
#include "app/Logind.h"

#include "app/DBusCall.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

namespace vantrel {

std::unique_ptr<QDBusPendingCallWatcher> CallLogind(const QDBusConnection& bus, const QString& method,
                                                    const QVariantList& arguments, QString& whyNot)
{
    if (!bus.isConnected()) {
        whyNot = bus.lastError().message();
        // Falls back to a fixed text when the bus reports no error message.
        if (whyNot.isEmpty())
            whyNot = QStringLiteral("no system bus");
        return nullptr;
    }
    return SendWithoutWaiting(bus,
                              {QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager")},
                              method, arguments, kLogindTimeoutMs);
}

QString LogindRefusal(const QDBusPendingCall& call)
{
    if (!call.isError())
        return {};
    const QString message = call.error().message();
    // Falls back to the error name when the error has no message.
    return message.isEmpty() ? call.error().name() : message;
}

}  // namespace vantrel
