// The player's pure decisions: event collapsing, placement, display delay, audio correction,
// and the packet queue.
#include "player/PacketQueue.h"
#include "player/PlayerEvents.h"
#include "player/Sync.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel;

namespace {

TPlayerEvent Position(int64_t pts) { return {TPlayerEventType::Position, psPlay, pts}; }
TPlayerEvent State(TPlayState state) { return {TPlayerEventType::State, state, 0}; }

std::vector<TPlayerEvent> Drain(TPlayerEventQueue& queue)
{
    std::vector<TPlayerEvent> events;
    for (TPlayerEvent event; queue.Take(event);)
        events.push_back(event);
    return events;
}

}  // namespace

TEST(PlayerEventQueue, BurstOfPositionsCollapsesIntoTheNewest)
{
    TPlayerEventQueue queue;
    for (int64_t pts = 0; pts < 100; ++pts)
        queue.Post(Position(pts));
    const auto events = Drain(queue);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, 99);
    EXPECT_FALSE(queue.Ready().IsSet());
}

TEST(PlayerEventQueue, DifferentKindsKeepTheirOrderAndLikeNeighboursCollapse)
{
    TPlayerEventQueue queue;
    queue.Post(State(psPlay));
    queue.Post(Position(1));
    queue.Post(Position(2));
    queue.Post(State(psPause));
    queue.Post(State(psResume));  // a pause followed at once by a resume collapses
    queue.Post(Position(3));
    EXPECT_TRUE(queue.Ready().IsSet());
    const auto events = Drain(queue);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].state, psPlay);
    EXPECT_EQ(events[1].position, 2);
    EXPECT_EQ(events[2].state, psResume);
    EXPECT_EQ(events[3].position, 3);
}

TEST(PlayerEventQueue, FullRingDropsTheOldest)
{
    TPlayerEventQueue queue;
    for (int i = 0; i < 12; ++i)
        queue.Post(i % 2 ? State(psPlay) : Position(i));
    EXPECT_EQ(queue.Count(), TPlayerEventQueue::kCapacity);
    const auto events = Drain(queue);
    EXPECT_EQ(events.front().position, 2);  // events 0 and 1 were dropped
    EXPECT_EQ(events.back().state, psPlay);
}

TEST(PlayerSync, PicturePlacement)
{
    struct Case {
        double aspectRatio;
        int sarNum, sarDen, width, height, screenWidth, screenHeight;
        TPlacement expected;
    };
    const Case cases[] = {
        // 720x576 with sample aspect 16:15 is 4:3: pillar-boxed in a wide window.
        {0, 16, 15, 720, 576, 313, 190, {30, 0, 252, 190}},
        // -1 stretches to the window whatever the picture.
        {-1, 16, 15, 720, 576, 313, 190, {0, 0, 312, 190}},
        // A forced 16:9 in a 4:3 window is letter-boxed.
        {16.0 / 9, 1, 1, 320, 240, 640, 480, {0, 60, 640, 360}},
        // Unknown sample aspect counts as square.
        {0, 0, 1, 320, 240, 320, 240, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        const double aspect = DisplayAspect(c.aspectRatio, c.sarNum, c.sarDen, c.width, c.height, c.screenWidth,
                                            c.screenHeight);
        const TPlacement place = PlacePicture(c.screenWidth, c.screenHeight, aspect);
        EXPECT_EQ(place.x, c.expected.x) << c.aspectRatio << " " << c.screenWidth;
        EXPECT_EQ(place.y, c.expected.y) << c.aspectRatio << " " << c.screenWidth;
        EXPECT_EQ(place.width, c.expected.width) << c.aspectRatio << " " << c.screenWidth;
        EXPECT_EQ(place.height, c.expected.height) << c.aspectRatio << " " << c.screenWidth;
    }
}

TEST(PlayerSync, DelayFollowsTheMasterClock)
{
    struct Case {
        double delay, diff, expected;
    };
    const Case cases[] = {
        {0.04, 0.0, 0.04},      // together
        {0.04, -0.05, 0.0},     // video behind by more than the delay: show at once
        {0.04, -0.015, 0.025},  // behind a little: that much sooner
        {0.04, 0.05, 0.09},     // video ahead: wait for the sound
        {0.04, 0.003, 0.043},   // a device a little fast or slow is followed closely
        {0.04, -12.0, 0.04},    // too far apart to compare
        {0.04, 12.0, 0.04},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SyncedDelay(c.delay, c.diff), c.expected, 1e-12) << c.delay << " " << c.diff;
}

TEST(PlayerSync, PlayedClockFollowsTheSoundHandedToTheDevice)
{
    // Each row: the last callback (its start, the stream time its sound ends at, how long that
    // sound lasts), then a reading of the clock.
    struct Step {
        double callbackAt, until, seconds, now, expected;
        const char* what;
    };
    const Step steps[] = {
        {10.000, 1.020, 0.020, 10.000, 1.000, "a callback's sound starts playing as it runs"},
        {10.000, 1.020, 0.020, 10.012, 1.012, "and plays on with the wall clock"},
        {10.000, 1.020, 0.020, 10.050, 1.020, "a callback that comes late holds it at the sound's end"},
        {10.050, 1.040, 0.020, 10.055, 1.025, "the late one carries on from there, no jump"},
        {10.069, 1.060, 0.020, 10.069, 1.040, "one that comes early (a fast device) moves it on"},
        {10.090, 1.060, 0.000, 10.300, 1.060, "filler silence (paused, run dry) stops it"},
        {10.310, 1.070, 0.010, 10.312, 1.062, "sound again: it runs again"},
        {10.310, 1.070, 0.010, 10.600, 1.070, "callbacks that stop coming stop it"},
    };
    TPlayedClock clock;
    double before = 0;
    for (const Step& step : steps) {
        clock.Handed(step.until, step.seconds, step.callbackAt);
        const double now = clock.At(step.now);
        EXPECT_NEAR(now, step.expected, 1e-9) << step.what;
        EXPECT_EQ(clock.Running(step.now), step.seconds > 0 && step.now < 10.5) << step.what;
        EXPECT_GE(now, before) << step.what;
        before = now;
    }
}

TEST(PlayerSync, SyncStatsKeepTheDistribution)
{
    TSyncStats stats;
    EXPECT_EQ(stats.Percentile(0.95), 0);
    for (int i = 1; i <= 100; ++i)
        stats.Add(i * 0.5);  // 0.5 ms .. 50 ms; with the one below, 101 distances by nearest rank
    stats.Add(5000);         // beyond the histogram: counts at its top, the maximum stays exact
    struct Case {
        double fraction, expected;
    };
    const Case cases[] = {{0.01, 1.0}, {0.5, 25.5}, {0.95, 48.0}, {0.99, 50.0}, {1.0, 2000.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(stats.Percentile(c.fraction), c.expected, 0.1 + 1e-9) << c.fraction;
    EXPECT_EQ(stats.Count(), 101);
    EXPECT_EQ(stats.Max(), 5000);
}

TEST(PlayerSync, AudioCorrectionIsAveragedAndLimitedToATenth)
{
    TAudioDiffAverage average;
    average.Reset(2.0 * 1024 / 44100);
    for (int i = 0; i < kAudioDiffAverageCount; ++i)
        EXPECT_FALSE(average.Measure(0.2)) << "measurement " << i << " only counts";
    EXPECT_TRUE(average.Measure(0.2));
    EXPECT_FALSE(average.Measure(20.0));  // out of range resets the average
    EXPECT_FALSE(average.Measure(0.2));

    // 4096 bytes of 16-bit stereo = 1024 samples; a tenth is 102 samples (408 bytes).
    EXPECT_EQ(AudioCorrectedSize(4096, 0.001, 44100, 2), 4096 + 44 * 4);
    EXPECT_EQ(AudioCorrectedSize(4096, 1.0, 44100, 2), 4504);
    EXPECT_EQ(AudioCorrectedSize(4096, -1.0, 44100, 2), 3684);
    EXPECT_EQ(AudioCorrectedSize(4096, -1.0, 44100, 2) % 4, 0);
}

TEST(PacketQueue, FlushMarkersSizesAndAbort)
{
    TPacketQueue queue;
    queue.Start();
    AVPacketPtr packet = MakePacket();
    ASSERT_EQ(av_new_packet(packet.get(), 100), 0);
    queue.Put(std::move(packet));
    queue.PutEmpty(3);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Size(), 3 * TPacketQueue::kNodeOverhead + 100);

    TQueuedPacket entry;
    ASSERT_EQ(queue.Get(entry, false), 1);
    EXPECT_TRUE(entry.flush);
    ASSERT_EQ(queue.Get(entry, false), 1);
    EXPECT_EQ(entry.packet->size, 100);
    ASSERT_EQ(queue.Get(entry, false), 1);
    EXPECT_EQ(entry.packet->stream_index, 3);
    EXPECT_EQ(entry.packet->data, nullptr);
    EXPECT_EQ(queue.Get(entry, false), 0);
    EXPECT_EQ(queue.Size(), 0);

    // A blocked Get returns -1 once the queue is aborted.
    int result = 0;
    std::thread waiter([&] { result = queue.Get(entry, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.Abort();
    waiter.join();
    EXPECT_EQ(result, -1);
}
