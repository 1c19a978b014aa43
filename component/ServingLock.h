// Taking a lock in the main thread without blocking SyncCall requests.
#pragma once

#include "base/MainThread.h"

#include <chrono>
#include <mutex>

namespace vantrel {

// Locks `mutex`. In the main thread it keeps serving queued SyncCall requests while it waits,
// because the thread holding the lock may itself be waiting for the main thread.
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
