// TUiMailbox: hands work from any thread to a window's thread without waiting for it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel {

// Handlers that other threads call (the component's terminate notifications, the logger) hold a
// shared mailbox rather than the window: once the window closes it, posts are dropped, and work
// already posted is discarded, so nothing runs on a window that is gone.
//
// The work itself waits in the mailbox under its own lock; Qt's event queue only carries a bare
// event per piece of work that tells the window's thread to take the next one. So the handover
// of the work is ordered by a lock of ours, which a thread checker follows, and each piece runs
// as an event of its own, between the window's other events, as a queued call would.
class TUiMailbox {
public:
    explicit TUiMailbox(QObject* receiver) : m_courier(new Courier(*this, receiver)) {}

    // Queues `work` to run in the receiver's thread, in posting order.
    void Post(std::function<void()> work)
    {
        std::lock_guard lock(m_mutex);
        if (!m_courier)
            return;
        m_work.push_back(std::move(work));
        QCoreApplication::postEvent(m_courier, new QEvent(QEvent::User));
    }
    // From the receiver's thread, before it is destroyed.
    void Close()
    {
        std::lock_guard lock(m_mutex);
        if (m_courier)
            m_courier->deleteLater();  // it may be running work right now; events left find none
        m_courier = nullptr;
        m_work.clear();
    }

private:
    // Lives in the receiver's thread, as its child; each event it gets runs one piece of work.
    class Courier : public QObject {
    public:
        Courier(TUiMailbox& mailbox, QObject* receiver) : QObject(receiver), m_mailbox(mailbox) {}

    protected:
        void customEvent(QEvent*) override { m_mailbox.RunNext(); }

    private:
        TUiMailbox& m_mailbox;
    };

    void RunNext()
    {
        std::function<void()> next;
        {
            std::lock_guard lock(m_mutex);
            if (m_work.empty())
                return;
            next = std::move(m_work.front());
            m_work.pop_front();
        }
        next();
    }

    std::mutex m_mutex;
    Courier* m_courier;                       // protected by m_mutex; null once closed
    std::deque<std::function<void()>> m_work;  // protected by m_mutex
};

using PUiMailbox = std::shared_ptr<TUiMailbox>;

}  // namespace vantrel
