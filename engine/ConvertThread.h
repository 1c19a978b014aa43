// TConvertThread: the worker thread of one job; created suspended, started by Resume.
//
// Destroying it joins the thread, or detaches it when the destruction runs on the thread itself
// (its body freed the job that owns it); the body then runs to its end on its own.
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
    std::function<void()> m_body;  // moved into the thread by Resume
    TThreadPriority m_priority;
    mutable std::mutex m_mutex;  // protects m_thread
    std::thread m_thread;
};

}  // namespace vantrel
