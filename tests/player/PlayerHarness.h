// Test support for the player: headless SDL drivers, a player with its events recorded, and
// waiting while serving the main thread.
#pragma once

#include "player/FFPlay.h"

#include "base/MainThread.h"

#include "../support/TestMedia.h"

#include <dirent.h>
#include <thread>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel::test {

// SDL without a display or a sound card; a test may choose another audio driver before Open.
inline void UseHeadlessDrivers(const char* audioDriver = "dummy")
{
    // The player starts and stops SDL's parts; SDL's own process-wide state goes at exit, so
    // that what the leak checker reports is ours.
    static const bool quitAtExit = (std::atexit(SDL_Quit), true);
    (void)quitAtExit;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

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

inline void Serve(double seconds)
{
    WaitFor([] { return false; }, seconds);
}

inline int ThreadCount()
{
    // Sanitizer runtimes start a helper thread of their own with the process's first thread:
    // make sure it exists before anything is counted.
    static const bool helperStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)helperStarted;
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A player whose state and position events are recorded in delivery order.
struct RecordingPlayer {
    TFFPlayer player;
    std::vector<TPlayState> states;
    std::vector<int64_t> positions;
    int hooks = 0;

    RecordingPlayer()
    {
        player.LoadMediaLibraries("");
        player.SetOnState([this](TCustomPlayer*, TPlayState state) { states.push_back(state); });
        player.SetOnPosition([this](TCustomPlayer*, int64_t pts) { positions.push_back(pts); });
    }

    bool Saw(TPlayState state) const
    {
        for (TPlayState seen : states)
            if (seen == state)
                return true;
        return false;
    }
    bool WaitForState(TPlayState state, double seconds)
    {
        return WaitFor([&] { return Saw(state); }, seconds);
    }
};

}  // namespace vantrel::test
