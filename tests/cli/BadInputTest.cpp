// vantrel-cli with files that cannot convert, folders that cannot be written, a file that fails
// half-way and Ctrl-C: each file gets its own clear message, the others still convert, and no
// partial file is left looking complete.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vantrel::test;

namespace {

// Plain substring search over the tool's combined standard output and error.
bool Mentions(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

TEST(CliBadInput, EachBadFileIsNamedWhileTheOthersConvert)
{
    ScratchDir dir;
    // The shell's file-size limit (512 kB or 1 MB, as the shell counts blocks) lets the small
    // file through and stops the camcorder stream's 1.5 MB output half-way.
    const CliResult run = RunCli({"--set", "2=0", "--set", "3=保持原分辨率", "--out", dir.Path().string(),
                                  Fixture("small.mp4"), dir / "missing.mts", Fixture("text.mp4"), Fixture("avchd.mts")},
                                 "ulimit -f 1000;");
    // Status 1 with three of the four files failed: the missing one, the text file and the stream
    // the size limit stops.
    EXPECT_EQ(run.status, 1);
    // A missing input is named twice: by its base name, then by its full path with the system's
    // message.
    EXPECT_TRUE(Mentions(run.output, "missing.mts: " + (dir / "missing.mts") + ": No such file or directory"))
        << run.output;
    EXPECT_TRUE(Mentions(run.output, "text.mp4: not an audio or video file")) << run.output;
    EXPECT_TRUE(Mentions(run.output, "FAILED  avchd.mts: ")) << run.output;
    EXPECT_TRUE(Mentions(run.output, "done    small.mp4")) << run.output;
    EXPECT_TRUE(Mentions(run.output, "1 converted, 3 failed")) << run.output;

    EXPECT_TRUE(ProbeDetails(dir / "small.avi").readable);
    EXPECT_NEAR(ProbeDetails(dir / "small.avi").MainDuration(), 5.0, 0.1);
    // No output is left for a failed file, the half-written avchd.avi included.
    for (const char* absent : {"avchd.avi", "missing.avi", "text.avi"})
        EXPECT_FALSE(std::filesystem::exists(dir / absent)) << absent;
}

TEST(CliBadInput, AFolderThatCannotBeWrittenIsReportedForEveryFile)
{
    ScratchDir dir;
    const std::string notAFolder = dir / "file";
    // An empty plain file, so that a folder below it cannot be created.
    std::FILE* file = std::fopen(notAFolder.c_str(), "w");
    std::fclose(file);
    // /proc takes no new files, even from root; a path below a plain file cannot be created.
    for (const std::string& folder : {std::string("/proc"), notAFolder + "/out"}) {
        SCOPED_TRACE(folder);
        // Two inputs, so the folder error has to be reported for each file, not once for the run.
        const CliResult run = RunCli({"--out", folder, Fixture("small.mp4"), Fixture("mpeg4.avi")});
        EXPECT_EQ(run.status, 1);
        for (const char* name : {"small.mp4: ", "mpeg4.avi: "})
            EXPECT_TRUE(Mentions(run.output, name + std::string("cannot ")) && Mentions(run.output, folder))
                << run.output;
        EXPECT_TRUE(Mentions(run.output, "0 converted, 2 failed")) << run.output;
    }
}

TEST(CliBadInput, CtrlCFinishesTheRunningFileAndStartsNoOther)
{
    ScratchDir dir;
    // Built by hand rather than through RunCli so the shell can start the tool in the background
    // and signal it by its process id.
    const std::string command = ShellQuote(ToolPath("vantrel-cli")) + " --format 113 --out " +
                                ShellQuote(dir.Path().string()) + " " + ShellQuote(Fixture("clip45.mts")) + " " +
                                ShellQuote(Fixture("small.mp4"));
    int status = 0;
    // After two seconds of the 45 s clip the tool gets SIGINT; wait gives its exit status, echoed
    // after the output so it can be searched for.
    const std::string output = RunCommand("(" + command + " </dev/null & pid=$!; sleep 2; kill -INT $pid; wait $pid;"
                                          " echo status=$?) 2>&1", &status);
    // 130 is 128 plus SIGINT's number, 2, the shell's status for a run ended by Ctrl-C.
    EXPECT_TRUE(Mentions(output, "status=130")) << output;
    EXPECT_TRUE(Mentions(output, "stopped clip45.mts -> ")) << output;
    EXPECT_TRUE(Mentions(output, "stopped small.mp4 before it started")) << output;
    // The stopped file has its trailer: it reads as MP4 and decodes without errors.
    const MediaDetails stopped = ProbeDetails(dir / "clip45.mp4");
    ASSERT_TRUE(stopped.readable) << output;
    EXPECT_GT(stopped.MainDuration(), 0.5);
    EXPECT_LT(stopped.MainDuration(), 44.0);
    EXPECT_EQ(DecodeErrors(dir / "clip45.mp4"), "");
    // Format 113 writes .mp4 outputs, so small.mp4 here would be the second file's output; it must
    // not exist.
    EXPECT_FALSE(std::filesystem::exists(dir / "small.mp4"));
}

// Each case names an input that does not exist, so finding the usage message instead of a file
// error shows the arguments were checked first.
TEST(CliBadInput, WrongUsageIsRefusedBeforeAnyFileIsTouched)
{
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "no file to convert"},
        {{"--format", "999", "a.mts"}, "there is no format 999"},
        {{"--set", "11=x", "a.mts"}, "BOX from 1 to 10"},
        {{"--set", "3=123*45", "a.mts"}, "has no item \"123*45\""},
        {{"--format", "200", "--set", "3=0", "a.mts"}, "is not available for format 200"},
        {{"--jobs", "11", "a.mts"}, "1 to 10"},
        {{"--cut", "00:00:01", "00:00:02", "a.mts", "b.mts"}, "single file only"},
        {{"--cut", "0a:00:01", "00:00:02", "a.mts"}, "HH:MM:SS"},
        {{"--bogus", "a.mts"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CliResult run = RunCli(c.arguments);
        // Status 2 marks wrong usage, apart from status 1 for files that failed.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Mentions(run.output, c.message)) << run.output;
    }
}

TEST(CliBadInput, ListAndShowDescribeTheCatalogue)
{
    const CliResult list = RunCli({"--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(Mentions(list.output, "  500  HD高清AVI视频格式\n")) << list.output;
    int entries = 0;
    for (const std::string& line : Lines(list.output))
        entries += line.rfind("  ", 0) == 0;
    EXPECT_EQ(entries, 92);

    const CliResult show = RunCli({"--show", "500"});
    EXPECT_EQ(show.status, 0);
    EXPECT_TRUE(Mentions(show.output, "  * 0  Divx 5 视频压缩器\n")) << show.output;
    EXPECT_TRUE(Mentions(show.output, "  * 16  1280*720\n")) << show.output;
}

}  // namespace
