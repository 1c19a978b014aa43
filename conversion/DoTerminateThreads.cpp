/*
 * Starts each terminate notification on its own thread with a shared done event. Start moves
 * finished threads out of the list under its mutex and joins them, and for a final notification it
 * takes a snapshot of the events of the deliveries still running. JoinAll empties the list and
 * waits on each event before joining its thread.
 */
#include "conversion/DoTerminateThreads.h"

#include "base/MainThread.h"

#include <algorithm>

namespace vantrel {

void TDoTerminateThreads::Deliver(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info)
{
    Start(std::move(handler), sender, std::move(info), false);
}

void TDoTerminateThreads::DeliverLast(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info)
{
    Start(std::move(handler), sender, std::move(info), true);
}

void TDoTerminateThreads::Start(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info, bool last)
{
    std::vector<Delivery> finished;
    // The lock stays held while the new thread is started and while the finished threads are
    // joined.
    std::lock_guard lock(m_mutex);
    const auto running = std::partition(m_deliveries.begin(), m_deliveries.end(),
                                        [](const Delivery& d) { return !d.done->IsSet(); });
    std::move(running, m_deliveries.end(), std::back_inserter(finished));
    m_deliveries.erase(running, m_deliveries.end());

    std::vector<std::shared_ptr<TEvent>> earlier;
    // Only deliveries still running at this moment are waited for; ones started after this
    // DeliverLast are not.
    if (last)
        for (const Delivery& d : m_deliveries)
            earlier.push_back(d.done);
    auto done = std::make_shared<TEvent>();
    std::thread thread([handler = std::move(handler), sender, info = std::move(info), earlier = std::move(earlier),
                        done] {
        for (const auto& event : earlier)
            event->Wait();
        try {
            handler(sender, info);
        } catch (...) {
        }
        // The event is set after the handler returns or throws, so later final deliveries and
        // JoinAll see it either way.
        done->Set();
    });
    m_deliveries.push_back({std::move(thread), std::move(done)});
    // Joining takes no time: these threads have left their handlers.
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
    // A handler may wait for the main thread (a window's handler marshals its work there): in
    // the main thread, wait serving the queue until the thread has left it.
    for (Delivery& delivery : deliveries) {
        // The current thread's own delivery skips the wait, since its event cannot be set until
        // this call returns.
        if (delivery.thread.get_id() != std::this_thread::get_id())
            WaitServingMainThread(*delivery.done);
        Join(delivery);
    }
}

void TDoTerminateThreads::Join(Delivery& delivery)
{
    if (delivery.thread.get_id() == std::this_thread::get_id())
        delivery.thread.detach();
    else
        delivery.thread.join();
}

}  // namespace vantrel
