// Cuts, filters, volume and channels chosen through vantrel-cli, checked on the output: its
// duration, where the white box of the source's top left corner went, its sound level.
#include "CliTestSupport.h"

#include "profiles/CutFields.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const char* const kClip = "clip45.mts";  // 45 s, 160x120, white box top left, 440 Hz tone

struct Converted {
    CliResult run;
    std::string output;
};

// Converts the clip with format 500 at the source's frame size, plus the extra arguments.
Converted ConvertClip(const ScratchDir& dir, std::vector<std::string> extra)
{
    std::vector<std::string> arguments = {"--format", "500", "--set", "3=保持原分辨率", "--out", dir.Path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(Fixture(kClip));
    return {RunCli(arguments), dir / "clip45.avi"};
}

// Mean brightness (0-255) of the four quarters of the picture at 1 s: top left, top right,
// bottom left, bottom right.
std::array<double, 4> QuarterBrightness(const std::string& path)
{
    constexpr int kWidth = 160, kHeight = 120;
    const std::string pixels = RunCommand("ffmpeg -nostdin -v error -ss 1 -i " + ShellQuote(path) +
                                          " -frames:v 1 -vf scale=160:120 -f rawvideo -pix_fmt gray - 2>/dev/null");
    std::array<double, 4> sums{};
    if (pixels.size() != static_cast<size_t>(kWidth * kHeight))
        return sums;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            sums[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)] += static_cast<unsigned char>(pixels[y * kWidth + x]);
    for (double& sum : sums)
        sum /= kWidth * kHeight / 4;
    return sums;
}

// The mean level of the first audio stream in dB, as the volumedetect filter reports it.
double MeanVolume(const std::string& path)
{
    const std::string report =
        RunCommand("ffmpeg -nostdin -i " + ShellQuote(path) + " -map 0:a:0 -af volumedetect -f null - 2>&1");
    const size_t at = report.find("mean_volume:");
    return at == std::string::npos ? 0.0 : std::atof(report.c_str() + at + 12);
}

TEST(CliChoices, CutConvertsFromStartToStop)
{
    ScratchDir dir;
    const Converted cut = ConvertClip(dir, {"--cut", "00:00:10", "00:00:40"});
    ASSERT_EQ(cut.run.status, 0) << cut.run.output;
    // Counted in pictures: an AVI stream's stated duration includes its first picture's offset.
    EXPECT_NEAR(PictureSeconds(cut.output), 30.0, 0.1);
}

TEST(CliChoices, RefusedCutsNameTheRuleAndConvertNothing)
{
    const struct {
        const char* start;
        const char* stop;
        std::string_view message;
    } cases[] = {
        {"00:00:10", "00:00:50", StopAfterEndMessage},
        {"00:00:40", "00:00:10", StartNotBeforeStopMessage},
        {"00:00:20", "00:00:20", StartNotBeforeStopMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.stop);
        ScratchDir dir;
        const Converted cut = ConvertClip(dir, {"--cut", c.start, c.stop});
        EXPECT_EQ(cut.run.status, 1);
        EXPECT_NE(cut.run.output.find(std::string(c.message)), std::string::npos) << cut.run.output;
        EXPECT_FALSE(std::filesystem::exists(cut.output));
    }
}

TEST(CliChoices, FiltersMoveTheCornerBox)
{
    const struct {
        std::vector<std::string> filters;
        int brightQuarter;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
        bool negative;
    } cases[] = {
        {{}, 0, false},
        {{"--hflip"}, 1, false},
        {{"--vflip"}, 2, false},
        {{"--hflip", "--vflip"}, 3, false},
        {{"--negate"}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filters));
        ScratchDir dir;
        std::vector<std::string> extra = c.filters;
        extra.insert(extra.end(), {"--cut", "00:00:00", "00:00:02"});
        const Converted converted = ConvertClip(dir, extra);
        ASSERT_EQ(converted.run.status, 0) << converted.run.output;
        const std::array<double, 4> quarters = QuarterBrightness(converted.output);
        for (int q = 0; q < 4; ++q) {
            // The box fills a quarter of its quarter: 64 on average when white on black.
            const bool lit = (q == c.brightQuarter) != c.negative;
            if (lit)
                EXPECT_GT(quarters[q], c.negative ? 150 : 40) << "quarter " << q;
            else
                EXPECT_LT(quarters[q], c.negative ? 230 : 20) << "quarter " << q;
        }
    }
}

TEST(CliChoices, VolumeAndChannelsReachTheSound)
{
    ScratchDir dir;
    const std::vector<std::string> shortCut = {"--cut", "00:00:00", "00:00:05"};
    const auto convert = [&](const std::string& folder, std::vector<std::string> extra) {
        extra.insert(extra.end(), shortCut.begin(), shortCut.end());
        std::filesystem::create_directory(dir / folder);
        std::vector<std::string> arguments = {"--format", "500", "--set", "3=保持原分辨率", "--out", dir / folder};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(Fixture(kClip));
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        return dir / (folder + "/clip45.avi");
    };
    const double unchanged = MeanVolume(convert("unchanged", {}));
    const double halved = MeanVolume(convert("halved", {"--set", "9=音量降低50%"}));
    const double doubled = MeanVolume(convert("doubled", {"--set", "9=音量增加1倍"}));
    const double silent = MeanVolume(convert("silent", {"--set", "9=无声音"}));
    EXPECT_NEAR(halved - unchanged, -6.0, 1.0);
    EXPECT_NEAR(doubled - unchanged, 6.0, 1.0);
    EXPECT_LT(silent, -80.0);

    const std::string mono = convert("mono", {"--set", "10=单声道"});
    const auto details = ProbeDetails(mono);  // kept: First() points into it
    const ProbedFields* audio = details.First("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->at("channels"), "1");
}

TEST(CliChoices, EncoderSizeLimitsAreAdaptedNotFailed)
{
    // H.263 takes only its five standard sizes: 320*240 becomes 352x288.
    ScratchDir dir;
    const CliResult run = RunCli({"--format", "526", "--set", "1=H263高清视频压缩器", "--set", "3=320*240", "--out",
                                  dir.Path().string(), "--cut", "00:00:00", "00:00:02", Fixture(kClip)});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto details = ProbeDetails(dir / "clip45.3gp");  // kept: First() points into it
    const ProbedFields* video = details.First("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->at("codec_name"), "h263");
    EXPECT_EQ(video->at("width"), "352");
    EXPECT_EQ(video->at("height"), "288");
    EXPECT_NE(run.output.find("Frame size 320x240 unsupported by h263, using 352x288"), std::string::npos) << run.output;
}

}  // namespace
