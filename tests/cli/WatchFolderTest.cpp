// --watch: a file copied into the folder slowly is converted once it is complete, a file that is
// no media is refused without ending the watch, and a restart converts nothing twice.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

// Watches `in` until `until` is in the log (or 120 s passed) after running `meanwhile`, then
// ends the watch as Ctrl-C does (SIGTERM, which `timeout` passes on); returns the log. `timeout`
// also ends a watch that does not end.
std::string WatchWhile(const ScratchDir& dir, const std::string& meanwhile, const std::string& until)
{
    const std::string log = dir / "watch.log";
    const std::string script =
        "cd " + ShellQuote(dir.Path().string()) + " && export XDG_STATE_HOME=" + ShellQuote(dir / "state") +
        " HOME=" + ShellQuote(dir.Path().string()) + "; timeout -s KILL 180 " + ShellQuote(ToolPath("vantrel-cli")) +
        " --watch in --settle 3 --format 500 --out out >" + ShellQuote(log) + " 2>&1 & pid=$!; " + meanwhile +
        "; for i in $(seq 1 240); do grep -q " + ShellQuote(until) + " " + ShellQuote(log) +
        " && break; sleep 0.5; done; kill -TERM $pid; wait $pid; cat " + ShellQuote(log);
    return RunCommand("bash -c " + ShellQuote(script));
}

}  // namespace

TEST(CliWatchFolder, CompleteFilesAreConvertedOnceAlsoAcrossRestarts)
{
    ScratchDir dir;
    fs::create_directories(dir / "in");
    const std::string source = Fixture("small.mp4");
    const std::string sum = RunCommand("md5sum < " + ShellQuote(source));
    const auto bytes = fs::file_size(source);
    const std::string clip = dir / "in/clip.mp4";
    // Half the file, a pause shorter than the settle time, then the rest: taken only when whole.
    const std::string slowCopy = "head -c " + std::to_string(bytes / 2) + " " + ShellQuote(source) + " > " +
                                 ShellQuote(clip) + "; sleep 1; tail -c +" + std::to_string(bytes / 2 + 1) + " " +
                                 ShellQuote(source) + " >> " + ShellQuote(clip) + "; echo text > in/notes.mp4";
    const std::string first = WatchWhile(dir, slowCopy, "done ");
    ASSERT_NE(first.find("done    clip.mp4"), std::string::npos) << first;
    EXPECT_NE(first.find("notes.mp4: not an audio or video file"), std::string::npos) << first;
    EXPECT_EQ(RunCommand("md5sum < " + ShellQuote(clip)), sum);
    const MediaDetails output = ProbeDetails(dir / "out/clip.avi");
    ASSERT_TRUE(output.readable) << first;
    EXPECT_NEAR(output.duration, ProbeDetails(source).duration, 0.5);

    const std::string second = WatchWhile(dir, "sleep 6", "watching");
    EXPECT_EQ(second.find("done "), std::string::npos) << second;
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(dir / "out")), fs::directory_iterator()), 1) << second;
}
