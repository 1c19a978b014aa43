// A D-Bus method call sent without waiting: no introspection of the service first (which
// QDBusInterface does with a blocking call), and a bounded time for the answer, so that a service
// that does not answer never holds the window.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QString>
#include <QVariantList>

#include <memory>

namespace vantrel {

struct TDBusTarget {
    QString service, path, interface;
};

// Sends `method` with `arguments` to `target` on `bus` and returns at once; the watcher reports
// the reply, or an error once `timeoutMs` have passed.
std::unique_ptr<QDBusPendingCallWatcher> SendWithoutWaiting(const QDBusConnection& bus, const TDBusTarget& target,
                                                             const QString& method, const QVariantList& arguments,
                                                             int timeoutMs);

}  // namespace vantrel
