// One run gives every output its own name: two camcorder cards that both hold 00001.MTS make two
// outputs under either rule, in a batch and in a manifest; and names as long as the file system
// takes convert, with their manifest results found and reported.
#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

bool Mentions(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

std::string Checksum(const std::string& path) { return RunCommand("md5sum < " + ShellQuote(path)); }

std::vector<nlohmann::json> JsonLines(const std::string& path)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Converts the manifest's tasks one by one, each as its own process.
void RunTasks(const std::string& manifest, int count)
{
    for (int task = 0; task < count; ++task) {
        const CliResult run = RunCli({"--manifest", manifest, "--task", std::to_string(task)});
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

}  // namespace

TEST(CliOutputNames, TwoCardsWithTheSameClipNameGiveTwoOutputs)
{
    ScratchDir clips;
    ASSERT_TRUE(MakeCameraClip(clips / "a/00001.MTS", 2));
    ASSERT_TRUE(MakeCameraClip(clips / "b/00001.MTS", 4));
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool plan;  // planned as a manifest, then each task run
    } cases[] = {
        {"default rule", {}, false},
        {"--overwrite", {"--overwrite"}, false},
        {"--plan --overwrite", {"--overwrite"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::copy(clips.Path(), dir / "cards", fs::copy_options::recursive);
        const std::string first = dir / "cards/a/00001.MTS";
        const std::string second = dir / "cards/b/00001.MTS";
        const std::string firstSum = Checksum(first);
        const std::string secondSum = Checksum(second);
        std::vector<std::string> arguments = {"--format", "515", "--out", dir / "out"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        if (c.plan)
            arguments.insert(arguments.begin(), {"--plan", dir / "m.jsonl"});
        arguments.push_back(first);
        arguments.push_back(second);

        const CliResult run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string renamed = dir / "out/00001(New_1).mkv";
        EXPECT_TRUE(Mentions(run.output, second + ": the output would replace another output of this run, so it is "
                                                  "written as " + renamed))
            << run.output;
        if (c.plan)
            RunTasks(dir / "m.jsonl", 2);

        EXPECT_NEAR(ProbeDetails(dir / "out/00001.mkv").MainDuration(), 2.0, 0.3);
        EXPECT_NEAR(ProbeDetails(renamed).MainDuration(), 4.0, 0.3);
        EXPECT_EQ(Checksum(first), firstSum);
        EXPECT_EQ(Checksum(second), secondSum);
    }
}

// 81 Chinese characters make a 247-byte output name: it converts, and so does a manifest entry
// whose result file would be too long a name beside its output ("(New_1)" makes it 254 bytes).
TEST(CliOutputNames, NamesAsLongAsTheFileSystemTakesConvertAndReport)
{
    std::string stem;
    for (int i = 0; i < 81; ++i)
        stem += "长";
    ScratchDir dir;
    const std::string source = dir / ("cards/a/" + stem + ".mts");
    ASSERT_TRUE(MakeCameraClip(source, 1));
    fs::create_directories(dir / "cards/b");
    fs::copy_file(source, dir / ("cards/b/" + stem + ".mts"));

    const CliResult batch = RunCli({"--format", "515", "--out", dir / "out", source});
    ASSERT_EQ(batch.status, 0) << batch.output;
    ASSERT_EQ((stem + ".mkv").size(), 247u);
    EXPECT_NEAR(ProbeDetails(dir / ("out/" + stem + ".mkv")).MainDuration(), 1.0, 0.3);

    const std::string manifest = dir / "m.jsonl";
    const CliResult plan =
        RunCli({"--plan", manifest, "--format", "515", "--out", dir / "farm", source, dir / ("cards/b/" + stem + ".mts")});
    ASSERT_EQ(plan.status, 0) << plan.output;
    ASSERT_EQ(JsonLines(manifest).size(), 3u);
    RunTasks(manifest, 2);
    const CliResult report = RunCli({"--report", manifest});
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_TRUE(Mentions(report.output, "done: 2,")) << report.output;
    EXPECT_TRUE(Mentions(report.output, "failed: 0\nmissing: 0\n")) << report.output;
    for (const std::string& name : {stem + ".mkv", stem + "(New_1).mkv"})
        EXPECT_NEAR(ProbeDetails(dir / ("farm/" + name)).MainDuration(), 1.0, 0.3) << name;
    // Two outputs, two results, nothing left under a temporary name.
    int results = 0, files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "farm")) {
        ++files;
        results += entry.path().string().ends_with(".result.json");
    }
    EXPECT_EQ(files, 4);
    EXPECT_EQ(results, 2);
    // A task run again finds its result and leaves the output alone.
    const CliResult again = RunCli({"--manifest", manifest, "--task", "1"});
    EXPECT_TRUE(Mentions(again.output, "is done and passes the check; skipped")) << again.output;
}
