// vantrel-transcode as a user runs it: exit statuses, messages and Ctrl-C.
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

std::string Transcode(const std::string& arguments, int* status)
{
    return RunCommand(ShellQuote(ToolPath("vantrel-transcode")) + " " + arguments + " 2>&1", status);
}

}  // namespace

TEST(TranscodeCli, ExitStatusesAndMessages)
{
    ScratchDir dir;
    int status = -1;
    Transcode("", &status);
    EXPECT_EQ(status, 2);

    const std::string missing = Fixture("missing.mts");
    std::string output = Transcode("-i " + ShellQuote(missing) + " " + ShellQuote(dir / "a.mkv"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find(missing + ": No such file or directory"), std::string::npos) << output;

    output = Transcode("-i " + ShellQuote(Fixture("avchd.mts")) + " -vcodec copy -acodec copy -t 2 " +
                           ShellQuote(dir / "a.mkv"),
                       &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Stream mapping:"), std::string::npos);
    EXPECT_NE(output.find("muxing overhead"), std::string::npos);
    EXPECT_NEAR(Probe(dir / "a.mkv").duration, 2.0, 1.0 / 25);
}

TEST(TranscodeCli, InterruptStopsTheJobAndKeepsAPlayableFile)
{
    ScratchDir dir;
    const std::string output = dir / "interrupted.mp4";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        freopen("/dev/null", "w", stderr);
        execl(ToolPath("vantrel-transcode").c_str(), "vantrel-transcode", "-re", "1", "-i",
              Fixture("small.mp4").c_str(), "-vcodec", "copy", "-acodec", "copy", output.c_str(), nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(1500ms);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const ProbedFile result = Probe(output);
    ASSERT_TRUE(result.readable);
    EXPECT_GT(result.duration, 0.5);
    EXPECT_LT(result.duration, 4.0);
}
