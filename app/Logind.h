// Calls to systemd-logind's manager on a message bus, which the window asks to power off the
// computer and to keep it awake during a run. Every call is sent without waiting and without
// introspecting the service first: a logind that does not answer must not hold the window.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QString>
#include <QVariantList>

#include <memory>

namespace vantrel {

// How long logind may take to answer before the call counts as refused.
constexpr int kLogindTimeoutMs = 5000;

// Sends `method` with `arguments` to logind's manager on `bus` and returns at once; the watcher
// reports the reply, or an error once kLogindTimeoutMs have passed. Null, with the reason, when
// the bus is not connected.
std::unique_ptr<QDBusPendingCallWatcher> CallLogind(const QDBusConnection& bus, const QString& method,
                                                    const QVariantList& arguments, QString& whyNot);

// The reason a finished call failed, or empty when logind answered.
QString LogindRefusal(const QDBusPendingCall& call);

}  // namespace vantrel
