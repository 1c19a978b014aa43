#include "ConvertThread.h"

namespace vantrel {

TConvertThread::TConvertThread(std::function<void()> body, TThreadPriority priority)
    : m_body(std::move(body)), m_priority(priority)
{
}

TConvertThread::~TConvertThread() { Join(); }

void TConvertThread::Resume()
{
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return;
    // The thread owns its body: a body that frees this object (a handler that frees its job)
    // still runs to its end.
    m_thread = std::thread([body = std::move(m_body), priority = m_priority] {
        ApplyThreadPriority(priority);
        body();
    });
}

bool TConvertThread::Started() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.joinable();
}

bool TConvertThread::IsCurrentThread() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.get_id() == std::this_thread::get_id();
}

void TConvertThread::Join()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() == std::this_thread::get_id()) {
            // Released from its own body (a handler freed the job): it cannot wait for itself.
            m_thread.detach();
            return;
        }
        thread = std::move(m_thread);
    }
    thread.join();
}

}  // namespace vantrel
