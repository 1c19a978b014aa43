/*
 * Builds the method-call message directly and sends it with asyncCall, so the caller gets an owned
 * watcher at once.
 */
#include "app/DBusCall.h"

#include <QDBusMessage>

namespace vantrel {

std::unique_ptr<QDBusPendingCallWatcher> SendWithoutWaiting(const QDBusConnection& bus, const TDBusTarget& target,
                                                             const QString& method, const QVariantList& arguments,
                                                             int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(target.service, target.path, target.interface, method);
    call.setArguments(arguments);
    // The timeout bounds the wait for the reply, after which the watcher finishes with an error.
    return std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, timeoutMs));
}

}  // namespace vantrel
