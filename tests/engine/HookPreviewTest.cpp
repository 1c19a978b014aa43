// The picture hook, previews and changes of the input picture size on the way to the encoder.
#include "JobTestSupport.h"
#include "support/LogCapture.h"
#include "support/TestMedia.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Returns a value, so it can only use EXPECT_TRUE (gtest's ASSERT macros need a void function).
// The "an" option drops audio and "mpeg4" re-encodes the video, so every picture is decoded and
// passes through the hook and preview path; the stream-copy test below shows that copied video
// cannot be hooked.
std::unique_ptr<TCustomFFmpeg> VideoJob(const std::string& input)
{
    auto job = MakeJob();
    EXPECT_TRUE(job->OpenInput(input));
    job->SetOption("an", "1");
    job->SetOption("vcodec", "mpeg4");
    return job;
}

// Start(false) runs the whole job before returning, so the caller can examine the finished output
// right away. A failed OpenOutput or a set error flag stops the test here, which is why the
// failure tests below do not use this helper.
void RunJob(TCustomFFmpeg& job, const std::string& output)
{
    ASSERT_GT(job.OpenOutput(output, false), 0) << job.LastError();
    job.Start(false);
    ASSERT_FALSE(job.ErrorFlag()) << job.ErrorMessage();
}

// The average luma of the output's pictures.
double AverageLuma(const std::string& path)
{
    // tail -1 keeps only the last picture's YAVG line. The result is therefore the mean luma of
    // the final picture, which is what the single-call case below relies on.
    const std::string output = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(path) +
                                          " -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=- -f null - "
                                          "2>/dev/null | grep YAVG | tail -1");
    // Parses the value after '=', for example "lavfi.signalstats.YAVG=235.4" gives 235.4. If no
    // line matched (for example, ffmpeg failed), the result is -1, which fails the "greater than"
    // checks.
    const size_t at = output.find('=');
    return at == std::string::npos ? -1 : std::atof(output.c_str() + at + 1);
}

}  // namespace

// The hook runs once for each picture of small.mp4 (125 of them), and its edits reach the encoder.
// Each row gets Width*3 bytes of 255, which makes every picture white (luma above 230 after
// mpeg4).
TEST(CustomHook, DrawsOnEveryPictureUntilItStops)
{
    ScratchDir dir;
    auto job = VideoJob(Fixture("small.mp4"));
    int calls = 0;
    job->OnCustomHook = [&](TCustomFFmpeg*, TBitmap& bitmap, bool&, bool&, int64_t, int) {
        ++calls;
        for (int y = 0; y < bitmap.Height(); ++y)
            std::fill_n(bitmap.ScanLine(y), bitmap.Width() * 3, 255);
    };
    RunJob(*job, dir / "white.avi");
    EXPECT_EQ(calls, 125);
    EXPECT_GT(AverageLuma(dir / "white.avi"), 230);

    job = VideoJob(Fixture("small.mp4"));
    calls = 0;
    // The frame argument is 1 on the first call, so numbering starts at 1. Setting stop to true
    // ends the hooking but not the job: there is exactly one call, and the last picture keeps its
    // decoded content.
    job->OnCustomHook = [&](TCustomFFmpeg*, TBitmap& bitmap, bool& stop, bool&, int64_t, int frame) {
        ++calls;
        EXPECT_EQ(frame, 1);
        bitmap.Fill(255, 255, 255);
        stop = true;
    };
    RunJob(*job, dir / "once.avi");
    EXPECT_EQ(calls, 1);
    EXPECT_LT(AverageLuma(dir / "once.avi"), 200);  // the last picture is as decoded
}

// A handler that throws does not stop hooking: all 125 pictures still reach it. Its fill is not
// used, so the output's luma stays within 3 of a plain ffmpeg mpeg4 encode of the same source.
TEST(CustomHook, AHandlerThatRaisesLeavesThePictureAndKeepsHooking)
{
    ScratchDir dir;
    auto job = VideoJob(Fixture("small.mp4"));
    int calls = 0;
    job->OnCustomHook = [&](TCustomFFmpeg*, TBitmap& bitmap, bool&, bool&, int64_t, int) {
        ++calls;
        bitmap.Fill(255, 255, 255);
        throw std::runtime_error("drawing failed");
    };
    RunJob(*job, dir / "raised.avi");
    EXPECT_EQ(calls, 125);
    RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(Fixture("small.mp4")) + " -an -c:v mpeg4 " +
               ShellQuote(dir / "plain.avi"));
    EXPECT_NEAR(AverageLuma(dir / "raised.avi"), AverageLuma(dir / "plain.avi"), 3);
}

TEST(Previews, BitmapsAtMostEveryInterval)
{
    ScratchDir dir;
    // 10 ms: several previews although the conversion takes only some 50 ms.
    for (const int64_t interval : {int64_t{0}, int64_t{10000}}) {
        auto job = VideoJob(Fixture("small.mp4"));
        job->SetPreviewInterval(interval);
        job->SetPreviewFlags(kPreviewBitmap);
        std::vector<int64_t> times;
        job->OnPreviewBitmap = [&](TCustomFFmpeg*, TBitmap& bitmap, int64_t, int) {
            // Every preview bitmap of this fixture is 320 pixels wide.
            EXPECT_EQ(bitmap.Width(), 320);
            times.push_back(av_gettime());
        };
        RunJob(*job, dir / "previewed.avi");
        if (interval == 0) {
            EXPECT_EQ(times.size(), 125u);
        } else {
            // The handler's clock is read after the picture's conversion, which takes longer
            // for the first picture and which a busy machine may delay for one picture and not
            // the next; so the typical gap is held to nearly the interval, and the shortest
            // quarter to half of it. A throttle that fails gives gaps of one picture (under a
            // millisecond).
            ASSERT_GE(times.size(), 2u);
            std::vector<int64_t> gaps;
            for (size_t n = 1; n < times.size(); ++n)
                gaps.push_back(times[n] - times[n - 1]);
            // After sorting, gaps[size/2] is the median and gaps[size/4] the lower quartile. For
            // example, 6 previews give 5 gaps, so the median is gaps[2] and must exceed 9000 µs,
            // and the quartile is gaps[1] and must exceed 5000 µs.
            std::sort(gaps.begin(), gaps.end());
            EXPECT_GT(gaps[gaps.size() / 2], interval * 9 / 10);
            EXPECT_GT(gaps[gaps.size() / 4], interval / 2);
        }
    }
}

TEST(Previews, TheWindowShowsPicturesUntilTheUserClosesIt)
{
    struct CountingWindow : TPreviewWindow {
        explicit CountingWindow(int& shown) : shown(shown) {}
        // The third Show makes ++shown equal 3, so it returns false; that counts as the user
        // closing the window. Afterwards shown stays at 3, exactly one window has been created,
        // and the job has cleared its preview flags to 0.
        bool Show(const TBitmap&, int, int64_t) override { return ++shown < 3; }
        int& shown;
    };
    int shown = 0, created = 0;
    SetPreviewWindowFactory([&] {
        ++created;
        return std::make_unique<CountingWindow>(shown);
    });
    ScratchDir dir;
    auto job = VideoJob(Fixture("small.mp4"));
    job->SetPreviewInterval(0);
    job->SetPreviewFlags(kPreviewWindow);
    RunJob(*job, dir / "window.avi");
    // The factory is set globally and captures locals by reference, so it is cleared before those
    // locals go out of scope and before later jobs look for it.
    SetPreviewWindowFactory(nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(job->PreviewFlags(), 0);

    // Without a factory the pictures are dropped quietly.
    job = VideoJob(Fixture("small.mp4"));
    job->SetPreviewFlags(kPreviewWindow);
    RunJob(*job, dir / "nowindow.avi");
}

// These jobs call Start directly rather than RunJob, because an error is expected. The bitmap
// preview flag is reported as a PostHooks conflict, and the custom hook under its own name.
TEST(Previews, StreamCopyCannotBeHookedOrPreviewed)
{
    ScratchDir dir;
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("vcodec", "copy");
    job->SetPreviewFlags(kPreviewBitmap);
    ASSERT_GT(job->OpenOutput(dir / "copy.mkv", false), 0);
    job->Start(false);
    EXPECT_EQ(job->ErrorMessage(), "-vcodec copy and PostHooks are incompatible (frames are not decoded)");

    job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    job->SetOption("vcodec", "copy");
    job->OnCustomHook = [](TCustomFFmpeg*, TBitmap&, bool&, bool&, int64_t, int) {};
    ASSERT_GT(job->OpenOutput(dir / "copy.mkv", false), 0);
    job->Start(false);
    EXPECT_EQ(job->ErrorMessage(), "-vcodec copy and CustomHook are incompatible (frames are not decoded)");
}

TEST(VideoPath, APictureSizeChangeMidStreamKeepsTheOutputSize)
{
    ScratchDir dir;
    const std::string changing = dir / "changing.ts";
    // Appends two 1-second mpegts segments to the same file with >>, the first at 720x576 and the
    // second at 1920x1080, both at 25 fps. The result is about 50 pictures with one size change in
    // the middle.
    for (const char* size : {"720x576", "1920x1080"})
        RunCommand(std::string("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=") + size +
                   ":rate=25:duration=1 -c:v mpeg2video -f mpegts - >> " + ShellQuote(changing));
    LogCapture log;
    auto job = VideoJob(changing);
    job->SetOption("s", "640x360");
    RunJob(*job, dir / "scaled.avi");
    // The change to the larger size is logged exactly once, yet the output stays at the requested
    // 640x360 and holds about 50 pictures.
    EXPECT_EQ(log.Count("frame size changed to 1920x1080, yuv420p"), 1);
    EXPECT_EQ(RunCommand("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " +
                         ShellQuote(dir / "scaled.avi")),
              "640,360\n");
    EXPECT_EQ(DecodeErrors(dir / "scaled.avi"), "");
    const int frames = std::atoi(
        RunCommand("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " +
                   ShellQuote(dir / "scaled.avi")).c_str());
    EXPECT_NEAR(frames, 50, 2);
}
