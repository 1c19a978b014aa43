// TEvent: a manual-reset event (set, reset, wait with or without a time limit). A thread that
// returns from a wait may destroy the event at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantrel {

class TEvent {
public:
    explicit TEvent(bool initiallySet = false) : m_set(initiallySet) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // Returns true when the event was set within the time limit.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    // --- protected by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;
};

}  // namespace vantrel
