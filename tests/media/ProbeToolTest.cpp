// vantrel-probe as a user runs it: output, records, exit status and error text.
#include "ProbeTestText.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace vantrel::test;

namespace {

struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

ToolResult RunTool(const std::string& arguments)
{
    // The process id in the name keeps separate test processes from writing their stderr to the
    // same file.
    const std::string errFile = testing::TempDir() + "/vantrel-probe-" + std::to_string(getpid()) + ".err";
    ToolResult result;
    // The shell sends the tool's stderr to the file, so the text RunCommand returns is only
    // stdout, and the tool's exit status is stored into result.status.
    result.out = RunCommand(std::string(VANTREL_PROBE_TOOL) + " " + arguments + " 2>" + ShellQuote(errFile),
                            &result.status);
    int ignored = 0;
    // The file is read back with a second command, and that command's status goes to a throwaway
    // so that result.status stays the tool's.
    result.err = RunCommand("cat " + ShellQuote(errFile), &ignored);
    std::remove(errFile.c_str());
    return result;
}

bool HasLine(const std::string& text, const std::string& line)
{
    // SplitLines drops an unterminated last piece, so a final line without "\n" never matches.
    const auto lines = SplitLines(text, "\n");
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(ProbeTool, PrintsTheInformationTextAndTheRecords)
{
    const ToolResult result = RunTool("--records " + ShellQuote(Fixture("small.mp4")));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    // rfind with position 0 only matches at the start, so the output must begin with the File Name
    // line.
    EXPECT_EQ(result.out.rfind("File Name: " + Fixture("small.mp4") + "\n", 0), 0u);
    for (const char* line : {"Duration: 00:00:05.000", "", "[TFileStreamInfo]", "Duration=5000000", "[TAudioStreamInfo]",
                             "SampleRate=44100", "Channels=1", "[TVideoStreamInfo]", "Width=320", "Height=240",
                             "FrameRateNum=25", "FrameRateDen=1"})
        EXPECT_TRUE(HasLine(result.out, line)) << line;
    // The three blocks come in this order, each after an empty line.
    const auto file = result.out.find("\n\n[TFileStreamInfo]\n");
    const auto audio = result.out.find("\n\n[TAudioStreamInfo]\n");
    const auto video = result.out.find("\n\n[TVideoStreamInfo]\n");
    // A missing block makes find return npos, the largest value, so the ordered comparisons plus
    // video != npos hold only when all three blocks are present.
    EXPECT_TRUE(file < audio && audio < video && video != std::string::npos);
}

TEST(ProbeTool, ForcedFormat)
{
    const ToolResult result = RunTool(ShellQuote(Fixture("mpeg2.vob")) + " -f mpeg");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(HasLine(result.out, "Format Name: mpeg"));
}

TEST(ProbeTool, FailuresExitWithOneAndTheErrorOnStderr)
{
    const struct {
        std::string arguments;
        std::string error;
    } cases[] = {
        {ShellQuote(Fixture("missing.mp4")), Fixture("missing.mp4") + ": No such file or directory\n"},
        {ShellQuote(Fixture("text.mp4")), Fixture("text.mp4") + ": Invalid data found when processing input\n"},
        {ShellQuote(Fixture("small.mp4")) + " -f nosuchformat", "Unknown input format: nosuchformat\n"},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunTool(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        // The whole of stderr must equal the message, and stdout must stay empty.
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
    }
    // Bad usage exits with 2, unlike a failure on a file, which exits with 1.
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("a.mp4 -f").status, 2);
}
