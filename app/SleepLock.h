// TSleepLock: a systemd-logind inhibitor lock that keeps the computer from sleeping while it is
// held; logind drops it when the last copy of its file descriptor closes, so also when the
// process ends in any way.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <memory>

namespace vantrel {

class TSleepLock {
public:
    // Asks logind on `bus` for a "sleep:idle" lock in block mode for `why`; null, with the
    // reason, when there is no bus or logind refuses.
    static std::unique_ptr<TSleepLock> Take(const QDBusConnection& bus, const QString& why, QString& whyNot);

    // Releases the lock.
    ~TSleepLock() = default;
    TSleepLock(const TSleepLock&) = delete;
    TSleepLock& operator=(const TSleepLock&) = delete;

private:
    explicit TSleepLock(QDBusUnixFileDescriptor descriptor) : m_descriptor(std::move(descriptor)) {}

    QDBusUnixFileDescriptor m_descriptor;  // owns its own duplicate of the descriptor
};

}  // namespace vantrel
