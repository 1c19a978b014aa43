// vantrel-cli keeps each source's recording date on its output, and holds outputs against what
// was read of their sources.
#include "CliTestSupport.h"
#include "support/MisstatedLength.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

using namespace vantrel::test;

namespace {

void SetModificationTime(const std::string& path, time_t when)
{
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

constexpr time_t kCopiedAt = 1577880000;  // 2020-01-01T12:00:00Z, when the files reached the disk

struct DateCase {
    const char* format;     // catalogue number
    const char* extension;
    const char* dateKey;    // where ffprobe shows the date: AVI has no creation_time, only its RIFF date
};

class CliRecordingDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(CliRecordingDate, OutputsCarryTheSourcesDate)
{
    const DateCase& c = GetParam();
    ScratchDir dir;
    // A camcorder stream whose only date is its file's, and a file that states when it was shot.
    const std::string stream = dir / "in/clip.m2ts";
    const std::string shot = dir / "in/shot.mkv";
    std::filesystem::create_directories(dir / "in");
    std::filesystem::copy_file(Fixture("clip45.mts"), stream);
    int status = 0;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) +
                   " -c copy -metadata creation_time=2019-05-04T10:11:12Z " + ShellQuote(shot) + " 2>&1",
               &status);
    ASSERT_EQ(status, 0);
    const time_t streamDate = 1520000000;  // 2018-03-02T14:13:20Z
    SetModificationTime(stream, streamDate);
    SetModificationTime(shot, kCopiedAt);

    const CliResult run = RunCli({"--format", c.format, "--out", dir / "out", stream, shot});
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string streamOut = dir / (std::string("out/clip.") + c.extension);
    const std::string shotOut = dir / (std::string("out/shot.") + c.extension);
    const std::string key = c.dateKey;
    EXPECT_EQ(FormatTag(streamOut, key), "2018-03-02T14:13:20.000000Z");
    EXPECT_EQ(FormatTag(shotOut, key), "2019-05-04T10:11:12.000000Z");
    EXPECT_EQ(ModificationTime(streamOut), streamDate);
    EXPECT_EQ(ModificationTime(shotOut), kCopiedAt);
}

INSTANTIATE_TEST_SUITE_P(Formats, CliRecordingDate,
                         ::testing::Values(DateCase{"511", "mp4", "creation_time"}, DateCase{"515", "mkv", "creation_time"},
                                           DateCase{"500", "avi", "date"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// Sources whose headers misstate their length (an ASF header 2 s short, a variable-rate bare
// AMR, 1080i MPEG-1 in a program stream) convert and pass the check; as manifest tasks, a rerun
// skips each good output and redoes one that was cut short since.
TEST(CliOutputCheck, HeadersThatMisstateTheLengthPassAndACutOutputIsRedone)
{
    ScratchDir dir;
    const std::vector<std::string> sources = {MakeAsfWithShortHeader(dir / "lying.wmv"),
                                              MakeVariableRateAmr(dir / "vbr.amr"), Fixture("avchd.mts")};
    for (const std::string& source : sources)
        ASSERT_FALSE(source.empty());

    std::vector<std::string> batch = {"--format", "506", "--out", dir / "out"};
    batch.insert(batch.end(), sources.begin(), sources.end());
    const CliResult run = RunCli(batch);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("3 converted, 0 failed"), std::string::npos) << run.output;

    const std::string manifest = dir / "m.jsonl";
    std::vector<std::string> plan = {"--plan", manifest, "--format", "506", "--out", dir / "farm"};
    plan.insert(plan.end(), sources.begin(), sources.end());
    ASSERT_EQ(RunCli(plan).status, 0);
    for (const char* task : {"0", "1", "2"}) {
        const CliResult made = RunCli({"--manifest", manifest, "--task", task});
        EXPECT_EQ(made.status, 0) << made.output;
        const CliResult rerun = RunCli({"--manifest", manifest, "--task", task});
        EXPECT_NE(rerun.output.find("is done and passes the check; skipped"), std::string::npos) << rerun.output;
    }
    const std::string output = dir / "farm/lying.mpg";
    std::filesystem::resize_file(output, std::filesystem::file_size(output) / 2);
    const CliResult redo = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(redo.status, 0) << redo.output;
    EXPECT_NE(redo.output.find("is damaged (the output lasts "), std::string::npos) << redo.output;
}

}  // namespace
