// TPowerWatch: whether the computer runs on battery (UPower's OnBattery) or in the power-saver
// profile (power-profiles-daemon's ActiveProfile), read and followed on the system bus without
// waiting: the answers and changes arrive from the event loop, and a service that is missing or
// does not answer costs one log line.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QDBusPendingCallWatcher;
class QDBusMessage;

namespace vantrel {

// True when the machine has a battery (/sys/class/power_supply).
bool HasBattery();

class TPowerWatch : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString& line)>;
    // Called whenever the answer to "should work wait for power?" changes.
    using Changed = std::function<void(bool saving)>;

    TPowerWatch(QDBusConnection bus, Log log, Changed changed);

    // On battery or in power-saver mode.
    bool Saving() const { return m_onBattery || m_powerSaver; }

private slots:
    void PropertiesChanged(const QDBusMessage& message);

private:
    void Ask(const QString& service, const QString& path, const QString& interface, const QString& property);
    void Take(const QString& interface, const QString& property, const QVariant& value);

    QDBusConnection m_bus;
    Log m_log;
    Changed m_changed;
    bool m_onBattery = false;
    bool m_powerSaver = false;
    bool m_saidMissing = false;
};

}  // namespace vantrel
