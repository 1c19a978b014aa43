// Waiting in tests for a condition rather than for a time, serving the main thread's calls
// meanwhile.
#pragma once

#include "base/MainThread.h"

#include <chrono>
#include <functional>

namespace vantrel::test {

// Serves main-thread calls until `done` holds or the time is up; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        CheckSynchronize(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace vantrel::test
