/*
 * Runs each terminate handler on its own thread and keeps the thread in a list with a shared done
 * flag. Each new delivery sweeps out and joins the finished threads, and JoinAll takes the whole
 * list and joins every thread in it.
 */
#include "component/DoTerminateThreads.h"

#include <algorithm>

namespace vantrel {

void TDoTerminateThreads::Deliver(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info)
{
    std::vector<Delivery> finished;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The flag is set only after the handler has returned or thrown, so a thread marked done is
    // about to exit and joining it is brief.
    std::thread thread([handler = std::move(handler), sender, info = std::move(info), done] {
        try {
            handler(sender, info);
        } catch (...) {
        }
        *done = true;
    });
    {
        std::lock_guard lock(m_mutex);
        const auto running = std::partition(m_deliveries.begin(), m_deliveries.end(),
                                            [](const Delivery& d) { return !*d.done; });
        std::move(running, m_deliveries.end(), std::back_inserter(finished));
        m_deliveries.erase(running, m_deliveries.end());
        m_deliveries.push_back({std::move(thread), std::move(done)});
    }
    // These are joined outside the lock, so other deliveries are not held up.
    for (Delivery& delivery : finished)
        Join(delivery);
}

void TDoTerminateThreads::JoinAll()
{
    std::vector<Delivery> deliveries;
    {
        std::lock_guard lock(m_mutex);
        deliveries.swap(m_deliveries);
    }
    for (Delivery& delivery : deliveries)
        Join(delivery);
}

void TDoTerminateThreads::Join(Delivery& delivery)
{
    // A handler calling JoinAll on its own delivery thread would join itself, so that thread is
    // detached instead.
    if (delivery.thread.get_id() == std::this_thread::get_id())
        delivery.thread.detach();
    else
        delivery.thread.join();
}

}  // namespace vantrel
