/*
 * Runs calls from worker threads on the main thread through one process-wide queue. Workers queue
 * a shared record; SyncCall then sleeps on the queue's condition variable until CheckSynchronize,
 * in the main thread, has run the record and set done. Posted records drop their exceptions. The
 * queue's fields are touched only under its mutex, and the wake-up hook is copied out under it but
 * called after it is released.
 */
#include "MainThread.h"

#include "Event.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace vantrel {
namespace {

struct QueuedCall {
    std::function<void()> call;
    std::exception_ptr error;
    bool done = false;
    bool posted = false;  // nobody waits for it
};

struct CallQueue {
    // --- protected by mutex
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<QueuedCall>> pending;
    // Defaults to the thread that constructs the queue, which the flag below makes the starting
    // thread.
    std::thread::id mainThread = std::this_thread::get_id();
    std::function<void()> wakeUp;
};

CallQueue& Queue()
{
    static CallQueue queue;
    return queue;
}

// The queue is created during static initialisation, in the thread that starts the program.
[[maybe_unused]] const bool queueCreatedAtStart = (Queue(), true);

}  // namespace

void SetMainThread()
{
    std::lock_guard lock(Queue().mutex);
    Queue().mainThread = std::this_thread::get_id();
}

bool IsMainThread()
{
    std::lock_guard lock(Queue().mutex);
    return Queue().mainThread == std::this_thread::get_id();
}

namespace {

void Enqueue(const std::shared_ptr<QueuedCall>& item)
{
    CallQueue& queue = Queue();
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(queue.mutex);
        queue.pending.push_back(item);
        wakeUp = queue.wakeUp;
    }
    // Notified and woken after the mutex is released, so a wake-up hook may itself take the
    // queue's lock.
    queue.changed.notify_all();
    if (wakeUp)
        wakeUp();
}

}  // namespace

void SyncCall(const std::function<void()>& call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    CallQueue& queue = Queue();
    auto item = std::make_shared<QueuedCall>();
    item->call = call;
    Enqueue(item);
    std::unique_lock lock(queue.mutex);
    // The shared_ptr keeps the record alive here after the main thread drops its copy; done is set
    // under the mutex the predicate reads under.
    queue.changed.wait(lock, [&] { return item->done; });
    if (item->error)
        std::rethrow_exception(item->error);
}

void PostCall(std::function<void()> call)
{
    if (IsMainThread()) {
        try {
            call();
        } catch (...) {
        }
        return;
    }
    auto item = std::make_shared<QueuedCall>();
    item->call = std::move(call);
    item->posted = true;
    Enqueue(item);
}

bool CheckSynchronize(std::chrono::milliseconds timeout)
{
    CallQueue& queue = Queue();
    std::unique_lock lock(queue.mutex);
    // A zero timeout never waits, and neither does a call with work already queued.
    if (queue.pending.empty() && timeout.count() > 0)
        queue.changed.wait_for(lock, timeout, [&] { return !queue.pending.empty(); });
    bool ran = false;
    while (!queue.pending.empty()) {
        std::shared_ptr<QueuedCall> item = queue.pending.front();
        queue.pending.pop_front();
        // Unlocked while the call runs so workers can keep queuing; calls queued meanwhile are run
        // by this same loop.
        lock.unlock();
        try {
            item->call();
        } catch (...) {
            if (!item->posted)
                item->error = std::current_exception();
        }
        // Destroys the callable's captures in the main thread, before done lets the waiter return.
        item->call = nullptr;  // what the call holds goes here, in the main thread
        lock.lock();
        item->done = true;
        ran = true;
        queue.changed.notify_all();
    }
    return ran;
}

void SetMainThreadWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(Queue().mutex);
    Queue().wakeUp = std::move(wakeUp);
}

void WaitServingMainThread(TEvent& event, std::chrono::milliseconds slice)
{
    if (!IsMainThread()) {
        event.Wait();
        return;
    }
    // Each slice that times out serves the queue; the final pass runs calls queued just before the
    // event was set.
    while (!event.WaitFor(slice))
        CheckSynchronize();
    CheckSynchronize();
}

}  // namespace vantrel
