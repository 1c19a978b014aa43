// vantrel-cli's manifest end to end: planning a folder tree, tasks converting one entry each,
// reruns that skip what is done and redo what is damaged, failures kept with their reasons, and
// the report's figures and exit status. The manifest and results are read with a JSON library
// of their own and the outputs with ffprobe.
#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace vantrel::test;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

bool Mentions(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

void Place(const std::string& fixture, const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(Fixture(fixture), path);
}

std::vector<json> JsonLines(const std::string& path)
{
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(json::parse(line));
    return lines;
}

json Result(const std::string& output) { return JsonLines(output + ".result.json").at(0); }

// Every file under a folder, relative to it.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileStamp& o) const
    {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp Stamp(const std::string& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return {info.st_ino, info.st_mtim};
}

std::string HostName()
{
    char name[256] = "";
    gethostname(name, sizeof name - 1);
    return name;
}

TEST(CliManifest, PlanningAFolderTreeNamesEveryOutputAndConvertsNothing)
{
    ScratchDir dir;
    const std::string root = dir.Path().string();
    // The tree's subfolders are kept under the output folder. Two sources that want the same output name in one folder, a user's file where a third
    // output would go, a hidden file and a file that is not media.
    Place("mpeg4.avi", dir / "cards/a/clip.avi");
    Place("small.mp4", dir / "cards/a/clip.mp4");
    Place("sine603.mp3", dir / "cards/b/song.mp3");
    Place("small.mp4", dir / "cards/b/.hidden.mp4");
    Place("text.mp4", dir / "cards/notes.mp4");
    Place("text.mp4", dir / "out/b/song.mkv");

    const CliResult plan = RunCli({"--plan", dir / "m.jsonl", "--root", root, "--out", dir / "out", "--format", "515",
                                   dir / "cards"});
    ASSERT_EQ(plan.status, 0) << plan.output;
    EXPECT_TRUE(Mentions(plan.output, "not planned: " + (dir / "cards/notes.mp4") + ": not an audio or video file"))
        << plan.output;

    const std::vector<json> lines = JsonLines(dir / "m.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["manifest"], "vantrel-cli");
    EXPECT_EQ(lines[0]["root"], root);
    const struct {
        const char* source;
        const char* output;
        const char* fixture;
    } expected[] = {
        {"cards/a/clip.avi", "out/a/clip.mkv", "mpeg4.avi"},
        {"cards/a/clip.mp4", "out/a/clip(New_1).mkv", "small.mp4"},
        {"cards/b/song.mp3", "out/b/song(New_1).mkv", "sine603.mp3"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const json& entry = lines[i + 1];
        SCOPED_TRACE(entry.dump());
        EXPECT_EQ(entry["task"], i);
        EXPECT_EQ(entry["source"], expected[i].source);
        EXPECT_EQ(entry["output"], expected[i].output);
        EXPECT_EQ(entry["format"], 515);
        EXPECT_EQ(entry["settings"]["extension"], ".mkv");
        EXPECT_NEAR(entry["duration_us"].get<double>() / 1e6, Probe(Fixture(expected[i].fixture)).duration, 0.1);
    }
    // Nothing was converted, and the user's file is as it was.
    EXPECT_EQ(FilesUnder(dir / "out"), std::vector<std::string>{"b/song.mkv"});
    EXPECT_EQ(fs::file_size(dir / "out/b/song.mkv"), fs::file_size(Fixture("text.mp4")));

    // A file named on the command line that cannot be planned fails the plan, which still
    // holds the others.
    const CliResult named = RunCli({"--plan", dir / "named.jsonl", "--out", dir / "out", "--format", "515",
                                    dir / "cards/notes.mp4", dir / "cards/a/clip.mp4"});
    EXPECT_EQ(named.status, 1) << named.output;
    const std::vector<json> namedLines = JsonLines(dir / "named.jsonl");
    ASSERT_EQ(namedLines.size(), 2u);
    EXPECT_EQ(namedLines[1]["source"], dir / "cards/a/clip.mp4");
    EXPECT_EQ(namedLines[1]["output"], dir / "out/clip.mkv");
}

TEST(CliManifest, TasksConvertTheirEntryAloneAndARerunSkipsOrRedoes)
{
    ScratchDir dir;
    const std::string site = dir / "site";
    Place("small.mp4", site + "/in/one.mp4");
    Place("mpeg4.avi", site + "/in/two.avi");
    Place("sine603.mp3", site + "/in/three.mp3");
    const std::string manifest = site + "/m.jsonl";
    ASSERT_EQ(RunCli({"--plan", manifest, "--root", site, "--out", site + "/out", "--format", "515", site + "/in"}).status, 0);
    const std::vector<json> lines = JsonLines(manifest);
    ASSERT_EQ(lines.size(), 4u);
    const auto outputOf = [&](int task) { return site + "/" + lines[task + 1]["output"].get<std::string>(); };
    const auto expectedSeconds = [&](int task) { return lines[task + 1]["duration_us"].get<double>() / 1e6; };

    // One task converts its entry only, checks it and leaves its result beside it.
    const CliResult first = RunCli({"--manifest", manifest, "--task", "1"});
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string output = outputOf(1);
    EXPECT_NEAR(ProbeDetails(output).MainDuration(), expectedSeconds(1), 0.2);
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_EQ(FilesUnder(site + "/out"),
              (std::vector<std::string>{fs::path(output).filename().string(),
                                        fs::path(output).filename().string() + ".result.json"}));
    const json result = Result(output);
    EXPECT_EQ(result["task"], 1);
    EXPECT_EQ(result["status"], "done");
    EXPECT_EQ(result["host"], HostName());
    EXPECT_NEAR(result["media_us"].get<double>() / 1e6, expectedSeconds(1), 0.2);
    EXPECT_GT(result["convert_seconds"].get<double>(), 0);
    EXPECT_EQ(result["output_bytes"], fs::file_size(output));
    EXPECT_LE(result["started"].get<std::string>(), result["ended"].get<std::string>());

    const CliResult partial = RunCli({"--report", manifest});
    EXPECT_EQ(partial.status, 1);
    EXPECT_TRUE(Mentions(partial.output, "done: 1,")) << partial.output;
    EXPECT_TRUE(Mentions(partial.output, "missing: 2\n  0 in/one.mp4\n  2 in/two.avi\n")) << partial.output;

    // A rerun leaves a checked output alone.
    const FileStamp before = Stamp(output);
    const CliResult rerun = RunCli({"--manifest", manifest, "--task", "1"});
    EXPECT_EQ(rerun.status, 0);
    EXPECT_TRUE(Mentions(rerun.output, "is done and passes the check; skipped")) << rerun.output;
    EXPECT_TRUE(Stamp(output) == before);

    // A damaged output is converted again, over itself.
    fs::resize_file(output, fs::file_size(output) / 2);
    const CliResult redo = RunCli({"--manifest", manifest, "--task", "1"});
    EXPECT_EQ(redo.status, 0) << redo.output;
    EXPECT_TRUE(Mentions(redo.output, "is damaged (")) << redo.output;
    EXPECT_NEAR(ProbeDetails(output).MainDuration(), expectedSeconds(1), 0.2);
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_EQ(Result(output)["output_bytes"], fs::file_size(output));

    // A machine that mounts the shared folder elsewhere gives its own root.
    const std::string mount = dir / "mnt";
    fs::copy(site, mount, fs::copy_options::recursive);
    const CliResult elsewhere = RunCli({"--manifest", mount + "/m.jsonl", "--task", "0", "--root", mount});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.output;
    EXPECT_NEAR(ProbeDetails(mount + "/" + lines[1]["output"].get<std::string>()).MainDuration(), expectedSeconds(0), 0.2);
    EXPECT_FALSE(fs::exists(outputOf(0)));

    for (const char* task : {"0", "2"})
        ASSERT_EQ(RunCli({"--manifest", manifest, "--task", task}).status, 0);
    const CliResult done = RunCli({"--report", manifest});
    EXPECT_EQ(done.status, 0) << done.output;
    double media = 0;
    for (int task = 0; task < 3; ++task)
        media += ProbeDetails(outputOf(task)).MainDuration();
    const std::string doneLine = "done: 3, media 0.00 h (";
    const size_t at = done.output.find(doneLine);
    ASSERT_NE(at, std::string::npos) << done.output;
    EXPECT_NEAR(std::atof(done.output.c_str() + at + doneLine.size()), media, 0.3) << done.output;
    EXPECT_TRUE(Mentions(done.output, "failed: 0\nmissing: 0\nthroughput: ")) << done.output;
    EXPECT_TRUE(Mentions(done.output, "on 1 host)")) << done.output;

    // Once a source has gone to the archive, its done output still counts as done.
    fs::remove(site + "/in/one.mp4");
    const CliResult archived = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(archived.status, 0) << archived.output;
    EXPECT_TRUE(Mentions(archived.output, "passes the check; skipped")) << archived.output;
    EXPECT_EQ(RunCli({"--report", manifest}).status, 0);
}

TEST(CliManifest, FailuresAreKeptWithTheirReasonsAndNothingOfTheUsersIsReplaced)
{
    ScratchDir dir;
    Place("small.mp4", dir / "in/gone.mp4");
    Place("small.mp4", dir / "in/taken.mp4");
    Place("clip45.mts", dir / "in/long.mts");
    const std::string manifest = dir / "m.jsonl";
    // Format 113 takes the 45 s stream many seconds to convert, long enough to be stopped.
    ASSERT_EQ(RunCli({"--plan", manifest, "--out", dir / "out", "--format", "113", dir / "in"}).status, 0);
    const std::vector<json> lines = JsonLines(manifest);
    ASSERT_EQ(lines.size(), 4u);  // gone, long, taken
    const auto outputOf = [&](int task) { return lines[task + 1]["output"].get<std::string>(); };

    // The source went away after planning: the task fails and says why.
    fs::remove(dir / "in/gone.mp4");
    const CliResult gone = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(Result(outputOf(0))["status"], "failed");
    EXPECT_TRUE(Mentions(Result(outputOf(0))["message"], "No such file or directory")) << gone.output;

    // A file that appeared at the output after planning is not the manifest's to replace.
    fs::create_directories(dir / "out");
    fs::copy_file(Fixture("text.mp4"), outputOf(2));
    const CliResult taken = RunCli({"--manifest", manifest, "--task", "2"});
    EXPECT_EQ(taken.status, 1);
    EXPECT_TRUE(Mentions(taken.output, "exists and no task of this manifest made it; it is left as it is"))
        << taken.output;
    EXPECT_EQ(fs::file_size(outputOf(2)), fs::file_size(Fixture("text.mp4")));
    EXPECT_FALSE(fs::exists(outputOf(2) + ".result.json"));

    // A scheduler's SIGTERM stops the task once it converts; its result says so instead of
    // "running".
    int status = 0;
    const std::string command = ShellQuote(ToolPath("vantrel-cli")) + " --manifest " + ShellQuote(manifest) +
                                " --task 1";
    const std::string running = "grep -q '\"status\":\"running\"' " + ShellQuote(outputOf(1) + ".result.json");
    const std::string stopped =
        RunCommand("(" + command + " </dev/null & pid=$!; for i in $(seq 300); do " + running +
                       " 2>/dev/null && break; sleep 0.1; done; kill -TERM $pid; wait $pid; echo status=$?) 2>&1",
                   &status);
    EXPECT_TRUE(Mentions(stopped, "status=130")) << stopped;
    EXPECT_EQ(Result(outputOf(1))["status"], "failed");
    EXPECT_EQ(Result(outputOf(1))["message"], "stopped before it finished");

    const CliResult report = RunCli({"--report", manifest});
    EXPECT_EQ(report.status, 1);
    EXPECT_TRUE(Mentions(report.output, "done: 0, media 0.00 h (0.0 s)\nfailed: 2\n  0 " + (dir / "in/gone.mp4") + ": "))
        << report.output;
    EXPECT_TRUE(Mentions(report.output, "  1 " + (dir / "in/long.mts") + ": stopped before it finished\n"))
        << report.output;
    EXPECT_TRUE(Mentions(report.output, "missing: 1\n  2 " + (dir / "in/taken.mp4") + "\n")) << report.output;
}

TEST(CliManifest, WrongUsageIsRefused)
{
    ScratchDir dir;
    Place("small.mp4", dir / "in/a.mp4");
    const std::string manifest = dir / "m.jsonl";
    ASSERT_EQ(RunCli({"--plan", manifest, "--out", dir / "out", dir / "in/a.mp4"}).status, 0);
    {
        std::ofstream damaged(dir / "damaged.jsonl");
        damaged << JsonLines(manifest)[0].dump() << "\n{\"task\":0\n";
    }
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--task", "0"}, "--task needs --manifest MANIFEST"},
        {{"--manifest", manifest}, "--manifest needs --task N"},
        {{"--manifest", manifest, "--task", "-1"}, "--task needs an entry number from 0 on"},
        {{"--manifest", manifest, "--task", "1"}, "has no task 1 (it has tasks 0-0)"},
        {{"--manifest", dir / "none.jsonl", "--task", "0"}, "cannot read the manifest"},
        {{"--report", dir / "damaged.jsonl"}, "damaged.jsonl line 2: not a JSON object"},
        {{"--plan", dir / "p.jsonl"}, "no file or folder to plan"},
        {{"--plan", dir / "p.jsonl", "--cut", "00:00:01", "00:00:02", dir / "in/a.mp4"}, "--cut is not available with --plan"},
        {{"--plan", dir / "p.jsonl", "--root", dir / "in", "--out", dir / "out", dir / "in/a.mp4"},
         " is not under the root "},
        {{"--root", dir.Path().string(), dir / "in/a.mp4"}, "--root applies to --plan, --manifest and --report only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CliResult run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Mentions(run.output, c.message)) << run.output;
    }
    EXPECT_FALSE(fs::exists(dir / "p.jsonl"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
