// The ways a window uses the component, the probe, the logger and the player at once, fifty
// rounds each, under a watchdog that fails the case when a round deadlocks.
#include "ComponentTestSupport.h"

#include "../player/PlayerHarness.h"
#include "support/LogCapture.h"
#include "support/Watchdog.h"

#include "media/AVProbe.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr int kRounds = 50;

struct StressCase {
    const char* name;
    std::function<void(int rounds)> run;
};

// Runs `round` `rounds` times, until the first fatal failure.
template <typename Round>
void Rounds(int rounds, Round&& round)
{
    for (int n = 0; n < rounds && !testing::Test::HasFatalFailure(); ++n)
        round(n);
}

std::ostream& operator<<(std::ostream& out, const StressCase& stress) { return out << stress.name; }

bool FinalArrived(Recorder& recorder)
{
    const auto ends = recorder.Terminations();
    return std::any_of(ends.begin(), ends.end(), [](const auto& t) { return t.info.TaskIndex == -1; });
}

// Two short encodes with libx264, which logs every picture at the debug level; the main thread
// probes files until the run has ended.
void ProbeWhileTwoConversionsLogEverything(int round)
{
    ScratchDir dir;
    LogCapture log(llDebug, true);
    TestVCL vcl;
    Recorder recorder(vcl);
    TOutputOptions options = CopyOptions();
    options.VideoCodec = "libx264";
    options.RecordingTime = 200000;
    for (int i = 0; i < 2; ++i)
        vcl.AddCopyTask(dir, "small.mp4", options);
    vcl.StartTask(2);
    TAVProbe probe;
    const char* const files[] = {"mpeg4.avi", "multi.mkv", "small.mp4", "tags.mp3"};
    for (int probed = 0; !FinalArrived(recorder); ++probed) {
        ASSERT_TRUE(probe.LoadFile(Fixture(files[probed % 4]))) << probe.LastErrorText();
        probe.Close();
        CheckSynchronize();
    }
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(end.Completed && !end.ErrorFlag) << "round " << round << " task " << index << end.ErrorMessage;
    EXPECT_EQ(recorder.TaskEnds().size(), 2u) << "round " << round;
    CheckSynchronize();
    EXPECT_GT(log.Count("libx264"), 2) << "round " << round;
}

// Previews delivered in the main thread (the workers wait for it under the preview locks) while
// the main thread stops the run with waiting.
void StopWithWaitingWhileWorkersDeliverPreviews(int round)
{
    ScratchDir dir;
    TestVCL vcl;
    Recorder recorder(vcl);
    vcl.SetPreviewBitmap(true);
    std::set<int> previewed;
    vcl.OnPreviewBitmap = [&](TFFBaseComponent*, const TPreviewInfo& info) {
        ASSERT_TRUE(IsMainThread());
        ASSERT_NE(info.Bitmap, nullptr);
        EXPECT_GT(info.Bitmap->Width(), 0);
        previewed.insert(info.TaskIndex);
    };
    TOutputOptions options = SlowCopyOptions(4);
    options.VideoCodec = "mpeg4";
    for (int i = 0; i < 2; ++i)
        vcl.AddCopyTask(dir, "small.mp4", options);
    vcl.StartTask(2);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (previewed.size() < 2 && std::chrono::steady_clock::now() < deadline)
        CheckSynchronize(5ms);
    EXPECT_EQ(previewed.size(), 2u) << "round " << round;
    vcl.Stop(true);
    ASSERT_TRUE(recorder.WaitFinal()) << "round " << round;
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(!end.Completed && !end.ErrorFlag) << "round " << round << " task " << index << end.ErrorMessage;
    vcl.OnPreviewBitmap = nullptr;
}

// The component goes while its tasks run; the terminate handlers marshal to the main thread.
void DestroyTheComponentMidRun(int round)
{
    ScratchDir dir;
    auto handled = std::make_shared<std::atomic<int>>(0);
    auto progressed = std::make_shared<std::atomic<int>>(0);
    {
        TestVCL vcl;
        vcl.SetProgressInterval(100);
        for (int i = 0; i < 2; ++i)
            vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(4));
        vcl.OnProgress = [progressed](TFFBaseComponent*, PProgressInfo) { ++*progressed; };
        vcl.OnTerminate = [handled](TFFBaseComponent*, const TTerminateInfo&) { SyncCall([handled] { ++*handled; }); };
        vcl.StartTask(2);
        while (*progressed < 1 + round % 3)  // destroyed at different points of the run
            CheckSynchronize(2ms);
    }
    EXPECT_EQ(*handled, 3) << "round " << round;
}

// The player opens and closes files in the main thread while a conversion runs and logs.
void OpenAndCloseThePlayerWhileAConversionRuns(int rounds)
{
    UseHeadlessDrivers();
    ScratchDir dir;
    LogCapture log(llVerbose, true);
    TestVCL vcl;
    Recorder recorder(vcl);
    vcl.AddCopyTask(dir, "clip45.mts", SlowCopyOptions(60));
    vcl.StartTask(1);
    Rounds(rounds, [&](int round) {
        RecordingPlayer player;
        ASSERT_TRUE(player.player.Open(Fixture(round % 2 ? "avsync60.mp4" : "small.mp4"), 0))
            << player.player.LastErrorText();
        EXPECT_TRUE(player.WaitForState(psPlay, 10)) << "round " << round;
        Serve(0.02 * (round % 5));
        player.player.Close(true);
        EXPECT_TRUE(player.WaitForState(psStop, 10)) << "round " << round;
        EXPECT_FALSE(FinalArrived(recorder)) << "the conversion ended early, round " << round;
    });
    vcl.Stop(true);
    EXPECT_TRUE(recorder.WaitFinal());
}

const StressCase kStress[] = {
    {"probe files in the main thread while two conversions log at the debug level",
     [](int rounds) { Rounds(rounds, ProbeWhileTwoConversionsLogEverything); }},
    {"stop with waiting while workers deliver previews",
     [](int rounds) { Rounds(rounds, StopWithWaitingWhileWorkersDeliverPreviews); }},
    {"destroy the component mid-run", [](int rounds) { Rounds(rounds, DestroyTheComponentMidRun); }},
    {"open and close the player while a conversion runs", OpenAndCloseThePlayerWhileAConversionRuns},
};

class ThreadingStress : public testing::TestWithParam<StressCase> {};

TEST_P(ThreadingStress, FiftyRounds)
{
    const StressCase& stress = GetParam();
    Watchdog watchdog(stress.name, 280s);
    stress.run(kRounds);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadingStress, testing::ValuesIn(kStress),
                         [](const testing::TestParamInfo<StressCase>& info) { return ScenarioTestName(info.param.name); });

}  // namespace
