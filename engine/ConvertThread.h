// TConvertThread: the worker thread of one job; created suspended, started by Resume.
#pragma once

#include "base/ThreadPriority.h"

#include <functional>
#include <mutex>
#include <thread>

namespace vantrel {

class TConvertThread {
public:
    TConvertThread(std::function<void()> body, TThreadPriority priority);
    ~TConvertThread();  // joins
    TConvertThread(const TConvertThread&) = delete;
    TConvertThread& operator=(const TConvertThread&) = delete;

    // Starts the thread the first time; later calls do nothing.
    void Resume();
    bool Started() const;
    void Join();
    bool IsCurrentThread() const;

private:
    std::function<void()> m_body;
    TThreadPriority m_priority;
    mutable std::mutex m_mutex;  // protects m_thread
    std::thread m_thread;
};

}  // namespace vantrel
