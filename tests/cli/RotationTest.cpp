// Phone videos shot upright (landscape pictures with a display matrix that turns them) converted
// through both front ends: the output's picture, its black bars cut away, is the ffmpeg CLI's
// upright picture of the same file (SSIM), not the picture as coded, and keeps its shape; the
// output carries no turn of its own, while a stream copy keeps the source's.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace vantrel::test;

namespace {

struct RotationCase {
    const char* clip;
    std::string tool;                    // vantrel-cli or vantrel-transcode
    std::vector<std::string> arguments;  // before the input (vantrel-cli) or after it (vantrel-transcode)
    const char* expectedFilter;          // applied to the ffmpeg CLI's upright picture
    const char* wrongInput;              // the ffmpeg CLI input options and filter that make
    const char* wrongFilter;             // the picture a missed or wrong turn gives
    bool portrait;                       // the picture is shown taller than wide
};

const std::vector<std::string> kFormats[] = {{"--format", "102"}, {"--format", "500"}, {"--format", "511"}};

std::vector<RotationCase> Cases()
{
    std::vector<RotationCase> cases;
    for (const std::vector<std::string>& format : kFormats) {
        cases.push_back({"phone_rot90.mp4", "vantrel-cli", format, "null", "-noautorotate", "null", true});
        cases.push_back({"phone_rot180.mp4", "vantrel-cli", format, "null", "-noautorotate", "null", false});
        cases.push_back({"phone_rot270.mp4", "vantrel-cli", format, "null", "-noautorotate", "null", true});
        cases.push_back(
            {"phone_rot90_mirror.mp4", "vantrel-cli", format, "null", "-noautorotate", "transpose=clock", true});
    }
    // The user's mirror applies to the upright picture.
    cases.push_back({"phone_rot90.mp4", "vantrel-cli", {"--format", "511", "--hflip"}, "hflip", "", "null", true});
    // Without a size the output takes the upright one; deinterlacing comes before the turn.
    cases.push_back({"phone_rot270.mp4", "vantrel-transcode", {"-deinterlace", "-vcodec", "mpeg4", "-an"}, "null",
                     "-noautorotate", "null", true});
    return cases;
}

std::string FfmpegRun(const std::string& arguments)
{
    return RunCommand("ffmpeg -nostdin -hide_banner " + arguments + " 2>&1");
}

// The picture area inside the black bars at 1 s, as the cropdetect filter finds it ("w:h:x:y").
std::string PictureArea(const std::string& path)
{
    const std::string report = FfmpegRun("-ss 1 -i " + ShellQuote(path) +
                                         " -vf cropdetect=limit=24:round=2:reset=0 -frames:v 5 -f null -");
    std::smatch match;
    std::string area;
    for (auto at = report.cbegin(); std::regex_search(at, report.cend(), match, std::regex("crop=([0-9:]+)"));
         at = match.suffix().first)
        area = match[1];
    return area;
}

// The SSIM of the output's picture area at 1 s against the source's picture at 1 s as the ffmpeg
// CLI makes it with the input options and filter, both scaled to the upright source size.
double Similarity(const std::string& output, const std::string& area, const std::string& source,
                  const std::string& sourceOptions, const std::string& sourceFilter)
{
    const std::string graph = "[0:v]crop=" + area + ",scale=240:320,setsar=1,format=yuv420p[a];[1:v]" + sourceFilter +
                              ",scale=240:320,setsar=1,format=yuv420p[b];[a][b]ssim";
    const std::string report = FfmpegRun("-ss 1 -i " + ShellQuote(output) + " " + sourceOptions + " -ss 1 -i " +
                                         ShellQuote(source) + " -filter_complex '" + graph +
                                         "' -frames:v 1 -f null -");
    const size_t at = report.find("All:");
    return at == std::string::npos ? 0.0 : std::atof(report.c_str() + at + 4);
}

// The display-matrix rotation ffprobe reads from the video stream, or "" without one.
std::string ProbedRotation(const std::string& path)
{
    const std::string text = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream_side_data=rotation "
                                        "-of csv=p=0 " + ShellQuote(path) + " 2>/dev/null");
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? "" : lines.front();
}

std::string OnlyFileIn(const ScratchDir& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files.push_back(entry.path().string());
    return files.size() == 1 ? files.front() : "";
}

std::string Convert(const ScratchDir& dir, const RotationCase& c)
{
    const std::string source = Fixture(c.clip);
    if (c.tool == "vantrel-cli") {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--out", dir.Path().string(), source});
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        return OnlyFileIn(dir);
    }
    std::string command = ShellQuote(ToolPath("vantrel-transcode")) + " -i " + ShellQuote(source);
    for (const std::string& argument : c.arguments)
        command += " " + ShellQuote(argument);
    const std::string output = dir / "out.mp4";
    int status = -1;
    const std::string log = RunCommand(command + " " + ShellQuote(output) + " 2>&1 </dev/null", &status);
    EXPECT_EQ(status, 0) << log;
    return output;
}

TEST(CliRotation, UprightPicturesKeepTheirShapeInEveryContainer)
{
    for (const RotationCase& c : Cases()) {
        std::string arguments;
        for (const std::string& argument : c.arguments)
            arguments += " " + argument;
        SCOPED_TRACE(std::string(c.clip) + " " + c.tool + arguments);
        ScratchDir dir;
        const std::string output = Convert(dir, c);
        ASSERT_FALSE(output.empty());
        EXPECT_EQ(ProbedRotation(output), "") << "the output would be turned again by players";

        const std::string area = PictureArea(output);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(area.c_str(), "%d:%d", &width, &height), 2) << area;
        const std::string sar = RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
                                           "stream=sample_aspect_ratio -of csv=p=0 " + ShellQuote(output));
        int sarNum = 1, sarDen = 1;
        if (std::sscanf(sar.c_str(), "%d:%d", &sarNum, &sarDen) != 2 || sarNum <= 0 || sarDen <= 0)
            sarNum = sarDen = 1;
        const double shownAspect = static_cast<double>(width) * sarNum / sarDen / height;
        if (c.portrait)
            EXPECT_NEAR(shownAspect, 0.75, 0.05) << area << " sar " << sar;
        else
            EXPECT_GT(shownAspect, 1.0) << area << " sar " << sar;

        const std::string source = Fixture(c.clip);
        const double upright = Similarity(output, area, source, "", c.expectedFilter);
        const double wrong = Similarity(output, area, source, c.wrongInput, c.wrongFilter);
        EXPECT_GT(upright, 0.85);
        EXPECT_LT(wrong, upright - 0.15) << "upright " << upright;
    }
}

TEST(CliRotation, StreamCopyKeepsTheDisplayTurn)
{
    ScratchDir dir;
    const std::string output = dir / "copy.mp4";
    int status = -1;
    const std::string log = RunCommand(ShellQuote(ToolPath("vantrel-transcode")) + " -i " +
                                           ShellQuote(Fixture("phone_rot90.mp4")) + " -vcodec copy -acodec copy " +
                                           ShellQuote(output) + " 2>&1 </dev/null",
                                       &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(ProbedRotation(output), ProbedRotation(Fixture("phone_rot90.mp4")));
    EXPECT_NE(ProbedRotation(output), "");
}

}  // namespace
