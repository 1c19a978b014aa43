// The main-thread call queue: how worker threads hand work to the user-interface thread.
//
// The main thread is the thread that initialised the program (or the one named by
// SetMainThread). SyncCall from the main thread runs the call at once; from any other thread it
// queues the call, wakes the main thread and waits until the main thread has run it. An
// exception thrown by the call is thrown again in the calling thread. The main thread runs
// queued calls in CheckSynchronize, which every main-thread wait for a worker calls, so a
// worker blocked in SyncCall can never deadlock a main thread that waits for that worker.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

namespace vantrel {

class TEvent;

void SetMainThread();
bool IsMainThread();

void SyncCall(const std::function<void()>& call);

// Runs every queued call; waits up to `timeout` for the first one when none is queued.
// Returns true when at least one call ran. Must be called in the main thread.
bool CheckSynchronize(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

// Called (from the queuing thread) whenever a call is queued, so that an event loop such as
// Qt's can schedule CheckSynchronize. Empty by default.
void SetMainThreadWakeUp(std::function<void()> wakeUp);

// Waits until `event` is set, in slices of `slice`; in the main thread it serves queued calls
// between slices.
void WaitServingMainThread(TEvent& event,
                           std::chrono::milliseconds slice = std::chrono::milliseconds(20));

// Locks `mutex`; in the main thread it serves queued calls while the lock is taken elsewhere,
// so a worker that holds the lock while it waits in SyncCall cannot deadlock the main thread.
template <class Mutex>
std::unique_lock<Mutex> LockServingMainThread(Mutex& mutex)
{
    std::unique_lock lock(mutex, std::try_to_lock);
    if (lock.owns_lock())
        return lock;
    if (!IsMainThread()) {
        lock.lock();
        return lock;
    }
    while (!lock.try_lock())
        CheckSynchronize(std::chrono::milliseconds(1));
    return lock;
}

}  // namespace vantrel
