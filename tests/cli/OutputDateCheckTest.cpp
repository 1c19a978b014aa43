// vantrel-cli keeps each source's recording date on its output and reports an output that does
// not hold what was asked as failed, with the reason.
#include "CliTestSupport.h"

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

TEST(CliOutputCheck, AnOutputShorterThanItsSourceIsReportedAsFailed)
{
    ScratchDir dir;
    // The index at the front states 5 s; the data stops half-way, as in an interrupted copy.
    const std::string damaged = dir / "damaged.mp4";
    int status = 0;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) + " -c copy -movflags +faststart " +
                   ShellQuote(damaged) + " 2>&1",
               &status);
    ASSERT_EQ(status, 0);
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);

    const CliResult run = RunCli({"--format", "515", "--out", dir / "out", damaged, Fixture("small.mp4")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("FAILED  damaged.mp4: output check: the output lasts "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("instead of 5.00 s"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("done    small.mp4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 converted, 1 failed"), std::string::npos) << run.output;
}

}  // namespace
