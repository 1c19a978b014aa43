// The player end to end, headless: playing, pausing, seeking, closing, failures, placement and
// A/V sync on the fixtures.
#include "PlayerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Before each test SDL is switched to its dummy drivers, so no display or sound card is needed.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessDrivers(); }
};

}  // namespace

TEST_F(PlayerTest, PlaysToTheEndWithPositionsRisingToTheDuration)
{
    RecordingPlayer p;
    int64_t openedDuration = 0;
    int frameWidth = 0;
    // The callback's duration is in microseconds, like every position here. The two int& outputs
    // are left unchanged.
    p.player.SetOnFileOpen([&](TCustomPlayer*, int64_t duration, int width, int, int&, int&) {
        openedDuration = duration;
        frameWidth = width;
    });
    ASSERT_TRUE(p.player.Open(Fixture("small.mp4"), 0)) << p.player.LastErrorText();
    EXPECT_EQ(openedDuration, 5000000);
    EXPECT_EQ(frameWidth, 320);
    int defaultStream = -1;
    p.player.ReadProbe([&](TAVProbe& probe) { defaultStream = probe.DefaultStream(); });
    EXPECT_EQ(defaultStream, 0);  // the probe describes the open file
    ASSERT_TRUE(p.WaitForState(psEnd, 15));
    EXPECT_EQ(p.states.front(), psPlay);
    ASSERT_GT(p.positions.size(), 50u);  // about one per picture
    EXPECT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end()));
    // No step between reported positions is half a second (500000 µs) or more.
    for (size_t i = 1; i < p.positions.size(); ++i)
        EXPECT_LT(p.positions[i] - p.positions[i - 1], 500000) << "jump at " << i;
    // The last position is exactly the 5 s duration.
    EXPECT_EQ(p.positions.back(), 5000000);
    p.player.Close(true);
    EXPECT_EQ(p.states.back(), psStop);
    EXPECT_FALSE(p.player.FileOpened());
}

TEST_F(PlayerTest, OpenPausedShowsTheFirstPicturesThenRests)
{
    RecordingPlayer p;
    // With SetHook(true) each picture reaches OnHook. This fixture's pictures are 160 wide.
    p.player.SetHook(true);
    std::vector<int64_t> hooked;
    p.player.SetOnHook([&](TCustomPlayer*, TBitmap* bitmap, int64_t pts) {
        EXPECT_EQ(bitmap->Width(), 160);
        hooked.push_back(pts);
    });
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0, true));
    ASSERT_TRUE(p.WaitForState(psPause, 5));
    Serve(0.5);
    EXPECT_GE(hooked.size(), 2u);
    // Two to four pictures in half a second means that after the first pictures the video thread
    // stopped.
    EXPECT_LE(hooked.size(), 4u) << "the video thread rests once paused";
    EXPECT_TRUE(p.player.Paused());
    EXPECT_EQ(p.states.back(), psPause);
    int64_t pts = 0;
    const TBitmap* frame = p.player.CurrentFrame(pts);
    EXPECT_EQ(frame->Width(), 160);
    EXPECT_EQ(frame->Height(), 120);
    EXPECT_GE(pts, 0);
    // The current picture is from the first 0.2 s.
    EXPECT_LT(pts, 200000);
}

TEST_F(PlayerTest, SecondOpenClosesTheFirst)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    Serve(0.3);
    // A second Open is called without a Close in between.
    ASSERT_TRUE(p.player.Open(Fixture("audio_only.m4a"), 0));
    // The first file's psStop was delivered while the second Open waited for it.
    const auto stop = std::find(p.states.begin(), p.states.end(), psStop);
    ASSERT_NE(stop, p.states.end());
    // Everything up to and including the first file's psStop is dropped and positions are cleared,
    // so what remains belongs to the second file.
    p.states.erase(p.states.begin(), stop + 1);
    p.positions.clear();
    ASSERT_TRUE(WaitFor([&] { return p.positions.size() > 3; }, 5));
    EXPECT_LT(p.positions.back(), 5000000);
    EXPECT_EQ(p.player.FileName(), Fixture("audio_only.m4a"));
}

TEST_F(PlayerTest, PositionsWaitingForABusyMainThreadArriveAsOne)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    ASSERT_TRUE(WaitFor([&] { return !p.positions.empty(); }, 5));
    // The main thread is busy for half a second (a dozen pictures), then serves calls again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t before = p.positions.size();
    const auto start = std::chrono::steady_clock::now();
    Serve(0.02);
    const double served = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The one the event thread held, the newest of the burst, and at most one that came
    // while serving; the burst itself (a dozen reports) arrives as one.
    ASSERT_GE(p.positions.size() - before, 2u);
    EXPECT_LE(p.positions.size() - before, 3u) << "in " << served << " s";
    // The held position and the burst's newest are more than 0.35 s apart, which shows the burst
    // was collapsed rather than delivered one by one.
    EXPECT_GT(p.positions[before + 1], p.positions[before] + 350000);
}

TEST_F(PlayerTest, SeekBeyondTheDurationGoesToTheDuration)
{
    RecordingPlayer p;
    int64_t duration = 0;
    p.player.SetOnFileOpen([&](TCustomPlayer*, int64_t d, int, int, int&, int&) { duration = d; });
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    ASSERT_GT(duration, 59000000);
    Serve(0.3);
    // The seek target is twice the duration.
    p.player.Seek(0, true, 2 * duration);
    p.positions.clear();
    ASSERT_TRUE(p.WaitForState(psEnd, 5));
    ASSERT_FALSE(p.positions.empty());
    // The first position after the seek must lie within 2 s of the end.
    EXPECT_GE(p.positions.front(), duration - 2000000);  // the last key picture
    EXPECT_EQ(p.positions.back(), duration);
    EXPECT_LE(*std::max_element(p.positions.begin(), p.positions.end()), duration);
}

TEST_F(PlayerTest, PauseWhilePausedAndResumeWhilePlayingPostNothing)
{
    RecordingPlayer p;
    // Positions are not recorded, so the states vector shows only state events.
    p.player.SetOnPosition(nullptr);
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    ASSERT_TRUE(p.WaitForState(psPlay, 5));
    struct Step {
        void (TCustomPlayer::*command)();
        std::vector<TPlayState> expected;
    };
    // Each row holds the states expected so far, cumulatively. A Resume while playing and a second
    // Pause or Resume add nothing.
    const Step steps[] = {
        {&TCustomPlayer::Resume, {psPlay}},
        {&TCustomPlayer::Pause, {psPlay, psPause}},
        {&TCustomPlayer::Pause, {psPlay, psPause}},
        {&TCustomPlayer::Resume, {psPlay, psPause, psResume}},
        {&TCustomPlayer::Resume, {psPlay, psPause, psResume}},
        {&TCustomPlayer::TogglePause, {psPlay, psPause, psResume, psPause}},
    };
    for (const Step& step : steps) {
        (p.player.*step.command)();
        // Serving the main thread lets queued state events arrive before the comparison.
        Serve(0.2);
        EXPECT_EQ(p.states, step.expected);
    }
}

TEST_F(PlayerTest, CloseWithoutWaitReturnsAtOnceAndStopFollows)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    Serve(0.3);
    const auto start = std::chrono::steady_clock::now();
    p.player.Close(false);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A Close that does not wait returns in under 50 ms.
    EXPECT_LT(took, 0.05);
    // psStop cannot have arrived yet, because nothing has been served since Close.
    EXPECT_FALSE(p.Saw(psStop));
    EXPECT_TRUE(p.WaitForState(psStop, 3));
    EXPECT_TRUE(WaitFor([&] { return !p.player.FileOpened(); }, 1));
}

TEST_F(PlayerTest, OpenFailuresLeaveTheirText)
{
    struct Case {
        std::string file;
        bool disableAudio, disableVideo;
        std::string expected;
    };
    // "No stream to play" failures carry the file name. The library's own errors come without it.
    const Case cases[] = {
        {Fixture("subs_only.mkv"), false, false, Fixture("subs_only.mkv") + ": could not open codecs, no stream to play."},
        {Fixture("small.mp4"), true, true, Fixture("small.mp4") + ": could not open codecs, no stream to play."},
        {Fixture("text.mp4"), false, false, "Invalid data found when processing input"},
        {Fixture("missing.mp4"), false, false, "No such file or directory"},
    };
    RecordingPlayer p;
    const int threads = ThreadCount();
    for (const Case& c : cases) {
        // The disable flags stay set between Opens on the same player, so every case sets both.
        p.player.SetDisableAudio(c.disableAudio);
        p.player.SetDisableVideo(c.disableVideo);
        EXPECT_FALSE(p.player.Open(c.file, 0)) << c.file;
        EXPECT_EQ(p.player.LastErrorText(), c.expected);
        EXPECT_FALSE(p.player.FileOpened());
    }
    // A failed Open posts no state, and 862 checks that it leaves no thread behind.
    EXPECT_TRUE(p.states.empty());
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(PlayerTest, OpensAFileWhoseNameNeedsCare)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("测试 视频 \"引号\" 'q'.mp4"), 0)) << p.player.LastErrorText();
    EXPECT_TRUE(WaitFor([&] { return !p.positions.empty(); }, 5));
}

TEST_F(PlayerTest, OpenWithoutLibrariesFails)
{
    TFFPlayer player;  // nothing loaded in this process yet
    // The libraries stay loaded for the rest of the process once any test loads them. In that case
    // the failure path cannot be reached, so the test is skipped.
    if (player.MediaLibrariesLoaded())
        GTEST_SKIP() << "another test in this process loaded the libraries";
    EXPECT_FALSE(player.Open(Fixture("small.mp4"), 0));
    EXPECT_EQ(player.LastErrorText(), "libav or libsdl not loaded.");
}

TEST_F(PlayerTest, AudioOnlyPositionStopsAtItsDuration)
{
    RecordingPlayer p;
    int frameWidth = 0;
    p.player.SetOnFileOpen([&](TCustomPlayer*, int64_t, int width, int, int&, int&) { frameWidth = width; });
    ASSERT_TRUE(p.player.Open(Fixture("audio_only.m4a"), 0));
    // A file without video reports a width of -1.
    EXPECT_EQ(frameWidth, -1);
    ASSERT_TRUE(p.WaitForState(psEnd, 15));
    Serve(0.3);
    EXPECT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end()));
    EXPECT_EQ(p.positions.back(), 5000000);
    // Serving another 0.3 s after the end still yields exactly one psEnd.
    EXPECT_EQ(std::count(p.states.begin(), p.states.end(), psEnd), 1);
}

TEST_F(PlayerTest, PictureSequenceReportsNoPositions)
{
    RecordingPlayer p;
    int64_t openedDuration = -2;
    p.player.SetOnFileOpen([&](TCustomPlayer*, int64_t duration, int, int, int&, int&) { openedDuration = duration; });
    ASSERT_TRUE(p.player.Open(Fixture("sequence/img%03d.png"), 0)) << p.player.LastErrorText();
    // A numbered picture sequence reports a duration of 0.
    EXPECT_EQ(openedDuration, 0);
    Serve(1.0);
    EXPECT_TRUE(p.positions.empty());
    EXPECT_FALSE(p.Saw(psEnd));
    int64_t pts = 0;
    EXPECT_EQ(p.player.CurrentFrame(pts)->Width(), 64);
}

TEST_F(PlayerTest, PicturePlacementInTheWindow)
{
    RecordingPlayer p;
    // 720x576 with a 16:15 sample aspect is 4:3. At a height of 190 that is about 253 wide, and
    // the expected 252-wide box leaves (313 - 252) / 2 = 30 columns on the left.
    p.player.SetScreenWidth(313);
    p.player.SetScreenHeight(190);
    ASSERT_TRUE(p.player.Open(Fixture("sar16x15.mp4"), 0, true));
    ASSERT_TRUE(p.WaitForState(psPause, 5));
    Serve(0.2);

    // The bounding box of the bright pixels that the renderer holds.
    auto drawnBox = [&](TPlacement& box) {
        TBitmap screen;
        if (!p.player.ReadScreen(screen))
            return false;
        EXPECT_EQ(screen.Width(), 313);
        EXPECT_EQ(screen.Height(), 190);
        int left = screen.Width(), right = -1, top = screen.Height(), bottom = -1;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                if (screen.ScanLine(y)[x * 3 + 1] > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // When no pixel is bright, right stays -1 and the lambda returns false.
        box = {left, top, right - left + 1, bottom - top + 1};
        return right >= 0;
    };
    TPlacement box;
    ASSERT_TRUE(drawnBox(box));
    EXPECT_EQ(box.x, 30);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 252);
    EXPECT_EQ(box.height, 190);

    p.player.SetAspectRatio(-1);  // redraws at once
    // With aspect -1 the placement fills the window, 312 wide, as in the placement case for the
    // same window.
    ASSERT_TRUE(WaitFor([&] { return p.player.PicturePlacement().width == 312; }, 2));
    ASSERT_TRUE(drawnBox(box));
    EXPECT_EQ(box.x, 0);
    // Only a lower bound is held for the drawn width.
    EXPECT_GE(box.width, 312);
    EXPECT_EQ(box.height, 190);
}

// The full fixture is a minute long; the first eight seconds show the same pipeline at work.
// The 95th percentile of the distances is what is held: a picture now and then drawn late
// because the machine is busy is the scheduler's doing, a distance kept up is the player's.
// An audio clock that moves in whole callbacks (23 ms here) alone puts it near 20 ms.
TEST_F(PlayerTest, PicturesStayWithTheSound)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    Serve(8.0);
    ASSERT_GT(p.positions.back(), 7000000);
    const TSyncSummary sync = p.player.AVSync();
    RecordProperty("p50_ms", std::to_string(sync.p50));
    RecordProperty("p95_ms", std::to_string(sync.p95));
    RecordProperty("max_ms", std::to_string(sync.max));
    // At 25 pictures per second, 7 s gives 175 pictures, so more than 150 distances are expected.
    EXPECT_GT(sync.count, 150);  // about 7 s of pictures at 25 per second
    EXPECT_LE(sync.p95, 15.0) << "p50 " << sync.p50 << " ms, max " << sync.max << " ms";
    // The audio clock and the reported (video) position agree as well.
    EXPECT_NEAR(p.player.AudioClockSeconds() * 1e6, static_cast<double>(p.player.Position()), 100000);
}

// Pictures drawn late, held back for the sound or reported from two threads once let the
// position step back; a seek's first position was sometimes the old place.
TEST_F(PlayerTest, PositionsRiseBetweenSeeksAndStartAtTheNewPlace)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0));
    ASSERT_TRUE(WaitFor([&] { return p.positions.size() > 10; }, 5));
    struct Step {
        const char* what;
        int64_t seekTo;  // microseconds; -1: pause and resume instead
        int flags;
        bool wait;
    };
    const Step steps[] = {
        {"forward", 30000000, 0, false},
        {"backward, waiting", 12000000, AVSEEK_FLAG_BACKWARD, true},
        {"pause and resume", -1, 0, false},
        {"back to the start", 0, AVSEEK_FLAG_BACKWARD, false},
        {"forward, waiting", 45000000, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        size_t from = p.positions.size();
        if (step.seekTo >= 0) {
            p.player.Seek(step.flags, step.wait, step.seekTo);
        } else {
            // The position reported before the pause is included, so the first one after resuming
            // must not fall below it.
            from -= 1;  // the position before the pause counts
            p.player.Pause();
            Serve(0.3);
            p.player.Resume();
        }
        ASSERT_TRUE(WaitFor([&] { return p.positions.size() > from + 10; }, 5));
        const std::vector<int64_t> after(p.positions.begin() + from, p.positions.end());
        // Key pictures come once a second.
        if (step.seekTo >= 0) {
            // The first position after a seek must lie within one second of the target.
            EXPECT_LE(std::llabs(after.front() - step.seekTo), 1000000) << after.front();
        }
        for (size_t i = 1; i < after.size(); ++i)
            EXPECT_GE(after[i], after[i - 1]) << "at " << i;
    }
}

// vantrel-play's summary line gives the A/V distances and counts the positions that stepped
// back, as the positions it printed show.
TEST_F(PlayerTest, HeadlessPlayerSummarisesSyncAndBacksteps)
{
    struct Case {
        const char* fixture;
        bool video;
    };
    for (const Case c : {Case{"avchd.mts", true}, Case{"audio_only.m4a", false}}) {
        SCOPED_TRACE(c.fixture);
        int status = -1;
        // stderr is discarded, so only the player's stdout lines are parsed.
        const std::vector<std::string> lines = Lines(RunCommand(
            ShellQuote(ToolPath("vantrel-play")) + " --headless " + ShellQuote(Fixture(c.fixture)) + " 2>/dev/null",
            &status));
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(lines.empty());
        int backsteps = 0;
        int64_t last = -1;
        for (const std::string& line : lines) {
            if (line.rfind("position ", 0) != 0)
                continue;
            // "position " is 9 characters, so the number starts at index 9.
            const int64_t position = std::stoll(line.substr(9));
            // Last starts at -1, so the first position is never counted as a backstep.
            backsteps += last >= 0 && position < last;
            last = position;
        }
        const std::string& summary = lines.back();
        auto at = [&](const std::string& key) { return summary.find(" " + key + "="); };
        auto value = [&](const std::string& key) {
            // The value starts key.size() + 2 characters after the match, past the leading space
            // and the '='. For " end=1" that is 3 + 2 = 5, the '1'. A key that is absent gives -1.
            return at(key) == std::string::npos ? -1.0 : std::stod(summary.substr(at(key) + key.size() + 2));
        };
        // The keys must appear in the summary in the order max, p50, p95.
        EXPECT_LT(at("avsync_max_ms"), at("avsync_p50_ms")) << summary;
        EXPECT_LT(at("avsync_p50_ms"), at("avsync_p95_ms")) << summary;
        EXPECT_EQ(value("backsteps"), backsteps) << summary;
        EXPECT_EQ(backsteps, 0);
        EXPECT_EQ(value("end"), 1);
        if (c.video) {
            EXPECT_GT(value("avsync_max_ms"), 0);
            EXPECT_LE(value("avsync_p50_ms"), value("avsync_p95_ms"));
            EXPECT_LE(value("avsync_p95_ms"), value("avsync_max_ms"));
        } else {
            EXPECT_EQ(value("avsync_max_ms"), 0) << "no pictures, no distances";
        }
    }
}

TEST_F(PlayerTest, SeekWhilePausedShowsThePictureAtTheNewPosition)
{
    RecordingPlayer p;
    ASSERT_TRUE(p.player.Open(Fixture("avsync60.mp4"), 0, true));
    ASSERT_TRUE(p.WaitForState(psPause, 5));
    for (int64_t target : {30000000LL, 12000000LL, 45000000LL}) {
        // Because the seek waits, the picture read right after it returns must already be from the
        // new place, even though playback stays paused.
        p.player.Seek(AVSEEK_FLAG_BACKWARD, true, target);
        int64_t pts = 0;
        const TBitmap* frame = p.player.CurrentFrame(pts);
        EXPECT_FALSE(frame->Empty());
        // Key pictures come once a second.
        EXPECT_LE(std::llabs(pts - target), 1000000) << target;
        EXPECT_TRUE(p.player.Paused());
    }
}
