// vantrel-play: plays one file with the preview player, in a window of its own or headless.
#include "player/FFPlay.h"

#include "base/MainThread.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

using namespace vantrel;

namespace {

// Wrong usage exits with status 2.
int Usage()
{
    std::fprintf(stderr, "usage: vantrel-play [--headless] [--seconds N] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    // Zero means no time limit, since the loop checks the time only when seconds > 0. atof gives 0
    // for text that is not a number, so a bad --seconds value also means no limit.
    double seconds = 0;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        // A second bare file, an unknown option, or --seconds as the last argument (it then falls
        // to the dash test) ends in Usage.
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (argv[i][0] == '-' || !file.empty())
            return Usage();
        else
            file = argv[i];
    }
    if (file.empty())
        return Usage();
    if (headless) {
        // Keep drivers chosen by the caller (a test may ask for the disk audio driver).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    TFFPlayer player;
    if (!player.LoadMediaLibraries("")) {
        std::fprintf(stderr, "%s\n", player.LastErrorText().c_str());
        return 1;
    }
    // Positions lower than the one before, except the first after a seek.
    long events = 0, positions = 0, backsteps = 0;
    bool seeked = false;
    int64_t lastPosition = -1;
    bool ended = false, stopped = false;
    player.SetOnPosition([&](TCustomPlayer*, int64_t pts) {
        ++events;
        ++positions;
        // The first position has nothing to compare with. A position right after an arrow-key seek
        // is not counted as a backstep even when lower, because seeked is set before the seek and
        // cleared by the next position.
        if (positions > 1 && !seeked && pts < lastPosition)
            ++backsteps;
        seeked = false;
        lastPosition = pts;
        if (headless)
            std::printf("position %lld\n", static_cast<long long>(pts));
    });
    player.SetOnState([&](TCustomPlayer*, TPlayState state) {
        ++events;
        ended |= state == psEnd;
        stopped |= state == psStop;
        std::printf("state %s\n", PlayStateName(state));
        std::fflush(stdout);
    });
    // The key callback only queues keys under the lock. The loop swaps the queue out under the
    // same lock and handles the keys outside it, so player calls are made from this loop.
    std::mutex keyMutex;
    std::deque<int> keys;  // protected by keyMutex
    player.SetOnKey([&](TCustomPlayer*, int key) {
        std::lock_guard lock(keyMutex);
        keys.push_back(key);
    });

    if (!player.Open(file, 0, false)) {
        std::fprintf(stderr, "%s\n", player.LastErrorText().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int snapshots = 0;
    while (!stopped) {
        CheckSynchronize(std::chrono::milliseconds(20));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Headless runs end when playback reaches its end; a windowed run keeps waiting for q,
        // Escape or the time limit, and any run ends once the state reports a stop.
        if ((headless && ended) || (seconds > 0 && elapsed >= seconds))
            break;
        std::deque<int> pressed;
        {
            std::lock_guard lock(keyMutex);
            pressed.swap(keys);
        }
        for (int key : pressed) {
            if (key == SDLK_SPACE) {
                player.TogglePause();
            } else if (key == SDLK_LEFT || key == SDLK_RIGHT) {
                // Positions are printed as last_position_us, so this step is 10 seconds. The
                // target is clamped at 0: from 4 s, Left seeks to max(0, -6 s) = 0.
                const int64_t step = key == SDLK_LEFT ? -10000000 : 10000000;
                seeked = true;
                player.Seek(key == SDLK_LEFT ? AVSEEK_FLAG_BACKWARD : 0, false,
                            std::max<int64_t>(0, player.Position() + step));
            } else if (key == SDLK_s) {
                int64_t pts;
                const TBitmap* frame = player.CurrentFrame(pts);
                // The counter grows even when saving fails, so numbers can be skipped. Files go to
                // the working folder as snapshot_1.bmp, snapshot_2.bmp, and so on.
                const std::string name = "snapshot_" + std::to_string(++snapshots) + ".bmp";
                if (frame->Empty() || !frame->SaveToBMP(name))
                    std::fprintf(stderr, "no snapshot\n");
                else
                    std::printf("saved %s at %lld\n", name.c_str(), static_cast<long long>(pts));
            } else if (key == SDLK_q || key == SDLK_ESCAPE) {
                // The loop keeps running after this until the state callback reports psStop.
                player.Close(false);
            }
        }
    }
    // The sync summary is read before Close(true).
    const TSyncSummary avSync = player.AVSync();
    player.Close(true);
    SDL_Quit();  // this program is SDL's only user
    std::printf("events=%ld positions=%ld last_position_us=%lld end=%d avsync_max_ms=%.1f avsync_p50_ms=%.1f "
                "avsync_p95_ms=%.1f backsteps=%ld\n",
                events, positions, static_cast<long long>(lastPosition), ended ? 1 : 0, avSync.max, avSync.p50,
                avSync.p95, backsteps);
    return 0;
}
