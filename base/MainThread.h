// The main-thread call queue: how worker threads hand work to the user-interface thread, and the
// threading contract that every class of Vantrel keeps.
//
// The main thread is the thread that initialised the program (or the one named by
// SetMainThread). SyncCall from the main thread runs the call at once; from any other thread it
// queues the call, wakes the main thread and waits until the main thread has run it. An
// exception thrown by the call is thrown again in the calling thread. PostCall queues a call
// and returns at once. The main thread runs queued calls in CheckSynchronize, in queue order.
//
// The contract
// 1. Who waits for whom. A worker may wait for the main thread (SyncCall) only while it holds no
//    lock that the main thread takes without serving its queue: no plain mutex the main thread
//    locks, and never from inside library code (a library callback may run under the library's
//    own locks, such as libavcodec's lock around a codec's init). Library callbacks therefore
//    post (the logger) or return at once; they never wait for the main thread.
// 2. A main thread that waits always serves its queue: it joins a thread only after
//    WaitServingMainThread on an event the thread sets at its end, takes a lock that a waiting
//    worker may hold with LockServingMainThread, and waits for an event with
//    WaitServingMainThread. A plain wait in the main thread is allowed only for what can never
//    wait for the main thread itself.
// 3. Lock order, outermost first; a thread holding one lock takes only locks further down:
//      component terminate lock (re-entrant) > job thread lock > job pause lock
//      engine preview lock > component preview-bitmap lock > SyncCall
//      component progress lock > SyncCall
//      component hook lock > bitmap canvas
//      logger delivery lock > call queue
//      player lock > player file lock; player probe lock; player handler lock (a leaf)
//    The call queue's own mutex, TEvent's mutex and the logger's line list are leaves.
// 4. Notifications. Information only (log lines) is posted: the worker goes on and the main
//    thread delivers the lines in the order they were posted. Everything the handler answers
//    or that shares a reused record (progress, preview pictures, the player's events) waits in
//    SyncCall. A notification that ends something (a task's terminate notification, the final
//    one of a run) is delivered after every notification of what it ends.
// 5. Nothing unwinds through C. Every function that C code calls (log callback, file protocol
//    I/O, interrupt callback, SDL audio callback, frame-hook entry points) catches at its
//    boundary (GuardCallback in base/CBoundary.h); what it caught is reported where the caller
//    defines (a log handler's exception is logged once and dropped).
// 6. Objects outlive their last notification's use of them: a thread that reports an object's
//    end touches nothing of that object after the handler returns, so a handler may free it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

namespace vantrel {

class TEvent;

void SetMainThread();
bool IsMainThread();

void SyncCall(const std::function<void()>& call);

// Queues the call for the main thread and returns at once; in the main thread it runs the call
// at once. The call must catch its own exceptions (one that escapes is dropped).
void PostCall(std::function<void()> call);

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
