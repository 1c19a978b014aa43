#include "app/SleepLock.h"

#include "app/Logind.h"

#include <QDBusPendingReply>

namespace vantrel {

std::unique_ptr<TSleepLock> TSleepLock::Request(const QDBusConnection& bus, const QString& why, Refused refused)
{
    QString whyNot;
    std::unique_ptr<QDBusPendingCallWatcher> call =
        CallLogind(bus, QStringLiteral("Inhibit"),
                   {QStringLiteral("sleep:idle"), QStringLiteral("Vantrel"), why, QStringLiteral("block")}, whyNot);
    if (!call) {
        refused(whyNot);
        return nullptr;
    }
    std::unique_ptr<TSleepLock> lock(new TSleepLock);
    TSleepLock* self = lock.get();
    // The watcher is the connection's context: once the lock (and with it the watcher) is gone,
    // a late answer reaches nobody, and the descriptor it carries is closed with the message.
    QObject::connect(call.get(), &QDBusPendingCallWatcher::finished, call.get(),
                     [self, refused = std::move(refused)](QDBusPendingCallWatcher* answered) {
                         self->Answered(*answered, refused);
                     });
    lock->m_request = std::move(call);
    return lock;
}

void TSleepLock::Answered(QDBusPendingCallWatcher& call, const Refused& refused)
{
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = call;
    const QString whyNot = LogindRefusal(call);
    if (!whyNot.isEmpty())
        refused(whyNot);
    else if (!reply.value().isValid())
        refused(QStringLiteral("logind returned no lock"));
    else
        m_descriptor = reply.value();
    // The watcher is deleted later, outside its own signal.
    m_request.release()->deleteLater();
}

}  // namespace vantrel
