// vantrel-transcode as a user runs it: exit statuses, messages and Ctrl-C.
#include "support/ChildProcess.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// Runs the tool through the shell with stderr sent into the captured output, so error messages and
// progress text can both be searched; the exit status goes to *status.
std::string Transcode(const std::string& arguments, int* status)
{
    return RunCommand(ShellQuote(ToolPath("vantrel-transcode")) + " " + arguments + " 2>&1", status);
}

}  // namespace

// No arguments gives exit status 2, a missing input gives 1 with the system's error text after the
// path, and a successful copy gives 0 and prints the stream mapping and the muxing overhead.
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

// The child runs a copy at input speed (-re) and gets SIGINT after 1.5 s. The tool has to catch
// the signal and exit normally with status 130, leaving a readable file whose length lies between
// 0.5 s and 4 s of the 5 s source.
TEST(TranscodeCli, InterruptStopsTheJobAndKeepsAPlayableFile)
{
    ScratchDir dir;
    const std::string output = dir / "interrupted.mp4";
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EndWithParent(parent);
        // The tool's progress output is discarded so it does not clutter the test log.
        freopen("/dev/null", "w", stderr);
        execl(ToolPath("vantrel-transcode").c_str(), "vantrel-transcode", "-re", "-i",
              Fixture("small.mp4").c_str(), "-vcodec", "copy", "-acodec", "copy", output.c_str(), nullptr);
        // Reached only if execl fails; _exit leaves the forked child without running the test
        // framework's exit handlers.
        _exit(127);
    }
    std::this_thread::sleep_for(1500ms);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED is false when the process was killed by the signal, so this checks that the tool
    // handled SIGINT itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const ProbedFile result = Probe(output);
    ASSERT_TRUE(result.readable);
    EXPECT_GT(result.duration, 0.5);
    EXPECT_LT(result.duration, 4.0);
}

// Options that take no value must work wherever the classic command line puts them. The
// "-shortest" cases pair a 0.4 s image sequence with a 5 s audio file, so the duration shows
// whether the output ended with the pictures.
TEST(TranscodeCli, OptionsWithoutAValueInTheClassicPositions)
{
    const std::string sequence = ShellQuote(Fixture("sequence/img%03d.png"));  // 10 pictures, 0.4 s
    const struct {
        const char* name;
        std::string arguments;  // the output, if any, is out.mkv in the scratch folder
        int status;
        const char* message;
        std::vector<std::string> streams;  // type:codec of the output, in order
        double minDuration, maxDuration;
    } cases[] = {
        {"-an before the output", "-i " + ShellQuote(Fixture("small.mp4")) + " -vcodec libx264 -an OUT", 0, "",
         {"video:h264"}, 4.9, 5.1},
        {"-vn before the codec", "-i " + ShellQuote(Fixture("small.mp4")) + " -vn -acodec aac OUT", 0, "",
         {"audio:aac"}, 4.9, 5.1},
        {"-y before -i", "-y -i " + ShellQuote(Fixture("small.mp4")) + " -vcodec mpeg4 -an OUT", 0, "",
         {"video:mpeg4"}, 4.9, 5.1},
        {"-shortest ends with the pictures", "-i " + sequence + " -i " + ShellQuote(Fixture("tags.mp3")) +
         " -shortest -vcodec mpeg4 -acodec copy OUT", 0, "", {"video:mpeg4", "audio:mp3"}, 0.3, 0.7},
        {"without -shortest the sound goes on", "-i " + sequence + " -i " + ShellQuote(Fixture("tags.mp3")) +
         " -vcodec mpeg4 -acodec copy OUT", 0, "", {"video:mpeg4", "audio:mp3"}, 4.9, 5.1},
        {"-newaudio after the output", "-i " + ShellQuote(Fixture("multi.mkv")) +
         " -vcodec copy -acodec copy -sn OUT -acodec copy -newaudio", 0, "",
         {"video:h264", "audio:aac", "audio:vorbis"}, 4.9, 5.1},
        {"a value after an option without one is an output", "-i " + ShellQuote(Fixture("small.mp4")) + " -an 0", 1,
         "Unable to find a suitable output format for '0'", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string arguments = c.arguments;
        if (const size_t at = arguments.find("OUT"); at != std::string::npos)
            arguments.replace(at, 3, ShellQuote(dir / "out.mkv"));
        int status = -1;
        const std::string output = Transcode(arguments, &status);
        EXPECT_EQ(status, c.status) << output;
        // An empty expected message is found at position 0, so this check always passes for the
        // successful cases.
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        if (c.streams.empty())
            continue;
        const ProbedFile result = Probe(dir / "out.mkv");
        std::vector<std::string> streams;
        for (const ProbedStream& stream : result.streams)
            streams.push_back(stream.type + ":" + stream.codec);
        EXPECT_EQ(streams, c.streams);
        EXPECT_GE(result.duration, c.minDuration);
        EXPECT_LE(result.duration, c.maxDuration);
    }
}

// The usage text must list each option under exactly one heading: written alone or followed by a
// value. Each heading must be present and the headings must appear in this order.
TEST(TranscodeCli, TheUsageSaysWhichOptionsTakeAValue)
{
    int status = -1;
    const std::string usage = Transcode("", &status);
    EXPECT_EQ(status, 2);
    const size_t alone = usage.find("options written alone");
    const size_t valued = usage.find("options followed by their value");
    const size_t end = usage.find("exit status");
    ASSERT_TRUE(alone < valued && valued < end) << usage;
    // The words of each section.
    const auto words = [&](size_t from, size_t to) {
        std::set<std::string> names;
        std::istringstream text(usage.substr(from, to - from));
        for (std::string word; text >> word;)
            names.insert(word);
        return names;
    };
    // Collection starts at the end of the heading's line, so the heading's own words stay out of
    // the sets.
    const std::set<std::string> flags = words(usage.find('\n', alone), valued);
    const std::set<std::string> values = words(usage.find('\n', valued), end);
    for (const char* flag : {"-an", "-vn", "-sn", "-shortest", "-newaudio", "-copyts", "-deinterlace"}) {
        EXPECT_TRUE(flags.count(flag)) << flag << "\n" << usage;
        EXPECT_FALSE(values.count(flag)) << flag;
    }
    for (const char* option : {"-ac", "-acodec", "-t", "-map", "-copyinkf"}) {
        EXPECT_TRUE(values.count(option)) << option << "\n" << usage;
        EXPECT_FALSE(flags.count(option)) << option;
    }
}
