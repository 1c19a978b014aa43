// TUiMailbox: hands work from any thread to a window's thread without waiting for it.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace vantrel {

// Handlers that other threads call (the component's terminate notifications, the logger) hold a
// shared mailbox rather than the window: once the window closes it, posts are dropped, and work
// already posted is discarded with the window, so nothing runs on a window that is gone.
class TUiMailbox {
public:
    explicit TUiMailbox(QObject* receiver) : m_receiver(receiver) {}

    // Queues `work` to run in the receiver's thread, in posting order.
    void Post(std::function<void()> work)
    {
        std::lock_guard lock(m_mutex);
        if (m_receiver)
            QMetaObject::invokeMethod(m_receiver, std::move(work), Qt::QueuedConnection);
    }
    // From the receiver's thread, before it is destroyed.
    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject* m_receiver;  // protected by m_mutex
};

using PUiMailbox = std::shared_ptr<TUiMailbox>;

}  // namespace vantrel
