// TDoTerminateThreads: the short-lived threads that deliver OnTerminate in thread mode, so that
// a finishing worker never waits for the application's handler.
//
// Each thread holds the handler, the sender and its own copy of the record. Nobody waits for a
// delivery, but the threads are not left running on their own: finished ones are joined when the
// next one starts, and JoinAll (run by the component's destructor) waits for the rest, so no
// handler can run with a sender that has been freed. The final notification of a run waits on its
// own thread until the deliveries started before it are done, so that it always comes last.
#pragma once

#include "base/Event.h"
#include "conversion/FFmpegVCLTypes.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

class TDoTerminateThreads {
public:
    TDoTerminateThreads() = default;
    ~TDoTerminateThreads() { JoinAll(); }
    TDoTerminateThreads(const TDoTerminateThreads&) = delete;
    TDoTerminateThreads& operator=(const TDoTerminateThreads&) = delete;

    // Calls handler(sender, info) on a new thread. An exception of the handler ends that
    // thread and is otherwise ignored.
    void Deliver(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info);
    // The same, after every delivery started before it has returned.
    void DeliverLast(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info);
    // Waits for every delivery, in the main thread serving its queue meanwhile; a delivery
    // thread calling this leaves itself running.
    void JoinAll();

private:
    struct Delivery {
        std::thread thread;
        std::shared_ptr<TEvent> done;
    };
    void Start(TVCLTerminateEvent handler, TFFBaseComponent* sender, TTerminateInfo info, bool last);
    static void Join(Delivery& delivery);

    std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;  // protected by m_mutex
};

}  // namespace vantrel
