// TSleepLock: a systemd-logind inhibitor lock that keeps the computer from sleeping while it is
// held; logind drops it when the last copy of its file descriptor closes, so also when the
// process ends in any way. It is asked for without waiting: the window goes on at once.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

class TSleepLock {
public:
    using Refused = std::function<void(const QString& whyNot)>;

    // Asks logind on `bus` for a "sleep:idle" lock in block mode for `why` and returns at once;
    // the lock is held from logind's answer until the object goes. `refused` is called once with
    // the reason when there is no bus (at once, and the result is null) or when logind refuses or
    // does not answer in time (later, from the event loop, and never after the object is gone).
    static std::unique_ptr<TSleepLock> Request(const QDBusConnection& bus, const QString& why, Refused refused);

    // True once logind has handed out the lock.
    bool IsHeld() const { return m_descriptor.isValid(); }

    // Releases the lock, or drops the request that is still on its way.
    ~TSleepLock() = default;
    TSleepLock(const TSleepLock&) = delete;
    TSleepLock& operator=(const TSleepLock&) = delete;

private:
    TSleepLock() = default;
    void Answered(QDBusPendingCallWatcher& call, const Refused& refused);

    std::unique_ptr<QDBusPendingCallWatcher> m_request;  // until logind answers
    QDBusUnixFileDescriptor m_descriptor;                // owns its own duplicate of the descriptor
};

}  // namespace vantrel
