#include "Event.h"

namespace vantrel {

void TEvent::Set()
{
    // Notified under the lock: a waiter may destroy the event as soon as its wait returns, and
    // it cannot return before the lock is released.
    std::lock_guard lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
}

void TEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool TEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

void TEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_set; });
}

bool TEvent::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_set; });
}

}  // namespace vantrel
