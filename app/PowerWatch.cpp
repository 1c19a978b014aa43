/*
 * Tracks whether UPower reports the machine on battery or power-profiles-daemon reports the
 * power-saver profile, and calls the Changed callback only when "either of the two" flips. The
 * constructor subscribes to PropertiesChanged on both object paths and then asks each property
 * once with an asynchronous Properties.Get. Initial answers and later change signals both end in
 * Take, the only place the two flags change. A failing UPower is logged once through
 * m_saidMissing, while a missing profiles service stays silent. HasBattery is a separate sysfs
 * check.
 */
#include "app/PowerWatch.h"

#include "app/DBusCall.h"
#include "ui/UiText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace vantrel {
namespace {

const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kProfiles = QStringLiteral("net.hadess.PowerProfiles");
const QString kProfilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Time limit for each Get; a service that has not answered by then yields an error reply.
constexpr int kAnswerMs = 5000;

}  // namespace

bool HasBattery()
{
    // Each entry under power_supply has a "type" file, and the first whose trimmed content is
    // "Battery" ends the scan with true. A missing folder or unreadable files give false.
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    for (const QString& supply : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile type(supplies.filePath(supply + QStringLiteral("/type")));
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "Battery")
            return true;
    }
    return false;
}

TPowerWatch::TPowerWatch(QDBusConnection bus, Log log, Changed changed)
    : m_bus(std::move(bus)), m_log(std::move(log)), m_changed(std::move(changed))
{
    // With no bus nothing is subscribed or asked, so Saving stays false for this object's life and
    // Changed is never called.
    if (!m_bus.isConnected()) {
        m_log(UiText("***无法得知电源状态: ") + QStringLiteral("no system bus"));
        return;
    }
    // Matched on any sender: naming the service would make Qt look its owner up first.
    for (const QString& path : {kUPowerPath, kProfilesPath})
        m_bus.connect(QString(), path, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(PropertiesChanged(QDBusMessage)));
    // Both answers arrive later from the event loop, so the constructor returns with Saving()
    // false.
    Ask(kUPower, kUPowerPath, kUPower, QStringLiteral("OnBattery"));
    Ask(kProfiles, kProfilesPath, kProfiles, QStringLiteral("ActiveProfile"));
}

void TPowerWatch::Ask(const QString& service, const QString& path, const QString& interface, const QString& property)
{
    // The returned watcher is released to Qt ownership: parenting it to this object frees it with
    // the watch, and the finished handler frees it earlier with deleteLater.
    QDBusPendingCallWatcher* call =
        SendWithoutWaiting(m_bus, {service, path, kProperties}, QStringLiteral("Get"), {interface, property}, kAnswerMs)
            .release();
    call->setParent(this);
    // interface and property are captured by value because the answer comes after Ask has
    // returned.
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, interface, property](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<QDBusVariant> reply = *answer;
        answer->deleteLater();
        if (!reply.isError())
            Take(interface, property, reply.value().variant());
        else if (interface == kUPower && !std::exchange(m_saidMissing, true))
            // Without power-profiles-daemon only the battery counts; that is no fault.
            m_log(UiText("***无法得知电源状态: ") + reply.error().message());
    });
}

void TPowerWatch::PropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries the interface name and a map of changed properties; shorter messages are
    // ignored.
    if (arguments.size() < 2)
        return;
    const QString interface = arguments[0].toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments[1]);
    // Keys other than the two watched properties pass through Take without touching either flag.
    for (auto it = changed.begin(); it != changed.end(); ++it)
        Take(interface, it.key(), it.value());
}

void TPowerWatch::Take(const QString& interface, const QString& property, const QVariant& value)
{
    // Example: on battery (true), the profile then switches to power-saver; Saving() is true
    // before and after, so Changed is not called.
    const bool before = Saving();
    if (interface == kUPower && property == QStringLiteral("OnBattery"))
        m_onBattery = value.toBool();
    else if (interface == kProfiles && property == QStringLiteral("ActiveProfile"))
        m_powerSaver = value.toString() == QStringLiteral("power-saver");
    if (Saving() != before)
        m_changed(Saving());
}

}  // namespace vantrel
