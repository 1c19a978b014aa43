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
        {0.04, 0.0, 0.04},     // together
        {0.04, -0.05, 0.0},    // video behind: show at once
        {0.04, 0.05, 0.08},    // video ahead: wait twice as long
        {0.04, 0.03, 0.04},    // within the threshold (the delay itself)
        {0.005, 0.011, 0.01},  // the threshold is at least 10 ms
        {0.04, -12.0, 0.04},   // too far apart to compare
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SyncedDelay(c.delay, c.diff), c.expected) << c.delay << " " << c.diff;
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
