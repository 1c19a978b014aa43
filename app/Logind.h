// The systemd-logind manager on a message bus, which the window asks to power off the computer
// and to keep it awake during a run.
#pragma once

#include <QDBusConnection>
#include <QDBusInterface>
#include <QString>

#include <memory>

namespace vantrel {

// logind's manager on `bus`, answering within a few seconds (a bus that hangs must not hold
// the window); null, with the reason, when the bus is not connected.
std::unique_ptr<QDBusInterface> LogindManager(const QDBusConnection& bus, QString& whyNot);

}  // namespace vantrel
