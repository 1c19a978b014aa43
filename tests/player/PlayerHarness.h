// Test support for the player: headless SDL drivers, a player with its events recorded, and
// waiting while serving the main thread.
#pragma once

#include "player/FFPlay.h"

#include "base/MainThread.h"

#include "../support/TestMedia.h"
#include "../support/ThreadCount.h"
#include "../support/Waiting.h"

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

inline void Serve(double seconds)
{
    WaitFor([] { return false; }, seconds);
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
