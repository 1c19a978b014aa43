// TEventSlot: an event handler that one thread may assign while others call it.
#pragma once

#include <mutex>
#include <utility>

namespace vantrel {

template <class Handler>
class TEventSlot {
public:
    TEventSlot() = default;
    TEventSlot(const TEventSlot&) = delete;
    TEventSlot& operator=(const TEventSlot&) = delete;

    TEventSlot& operator=(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
        return *this;
    }
    explicit operator bool() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<bool>(m_handler);
    }
    // A copy to call outside the lock; empty when no handler is set.
    Handler Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_handler;
    }

private:
    mutable std::mutex m_mutex;
    Handler m_handler;  // protected by m_mutex
};

}  // namespace vantrel
