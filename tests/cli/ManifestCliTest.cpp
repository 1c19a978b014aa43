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

// A plain substring test on the run's combined output, so a reworded message anywhere in the tool
// makes the matching expectations fail.
bool Mentions(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// Copies a fixture into the scratch tree. copy_file with default options fails when the target
// already exists, so each path can be placed only once.
void Place(const std::string& fixture, const std::string& path)
{
    // copy_file does not create folders, so the parent chain is created first.
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(Fixture(fixture), path);
}

// Reads a JSON Lines file into one value per non-empty line. A missing file gives an empty vector,
// and a line that is not JSON makes json::parse throw and fail the test.
std::vector<json> JsonLines(const std::string& path)
{
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(json::parse(line));
    return lines;
}

// A task's result sits beside its output as OUTPUT.result.json. Only its first line is read, and
// at(0) throws when the file is absent or empty.
json Result(const std::string& output) { return JsonLines(output + ".result.json").at(0); }

// Every file under a folder, relative to it.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder).string());
    // Sorted, so comparisons with a literal vector do not depend on the order the directory is
    // walked.
    std::sort(files.begin(), files.end());
    return files;
}

// A file's identity on disk. A rewrite in place changes the modification time and a replacement
// gets a new inode, so equal stamps mean the file was left alone.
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
    // The stat result is not checked; for a missing file the zeroed info gives inode 0 and time
    // zero.
    struct stat info{};
    ::stat(path.c_str(), &info);
    return {info.st_ino, info.st_mtim};
}

std::string HostName()
{
    char name[256] = "";
    // One byte is held back, so the buffer stays terminated even when the name is cut off.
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
    // clip.avi and clip.mp4 both want out/a/clip.mkv, and out/b/song.mkv is a user's file where
    // song's output would go. The hidden file and notes.mp4, which is text under a media name, are
    // expected to be left out.
    Place("small.mp4", dir / "cards/a/clip.mp4");
    Place("sine603.mp3", dir / "cards/b/song.mp3");
    Place("small.mp4", dir / "cards/b/.hidden.mp4");
    Place("text.mp4", dir / "cards/notes.mp4");
    Place("text.mp4", dir / "out/b/song.mkv");

    // `--root` makes the manifest's paths relative to it, and the tree below the planned folder
    // "cards" is kept under `--out`, so cards/a lands in out/a.
    const CliResult plan = RunCli({"--plan", dir / "m.jsonl", "--root", root, "--out", dir / "out", "--format", "515",
                                   dir / "cards"});
    ASSERT_EQ(plan.status, 0) << plan.output;
    // A folder member that is not media is reported but does not fail a plan of the folder, so the
    // status stays 0.
    EXPECT_TRUE(Mentions(plan.output, "not planned: " + (dir / "cards/notes.mp4") + ": not an audio or video file"))
        << plan.output;

    const std::vector<json> lines = JsonLines(dir / "m.jsonl");
    // One header line plus the three media sources; .hidden.mp4 and notes.mp4 got no entry.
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
        // Task numbers count from 0 in line order, one behind the line index because of the
        // header.
        EXPECT_EQ(entry["task"], i);
        EXPECT_EQ(entry["source"], expected[i].source);
        EXPECT_EQ(entry["output"], expected[i].output);
        EXPECT_EQ(entry["format"], 515);
        EXPECT_EQ(entry["settings"]["extension"], ".mkv");
        // duration_us is in microseconds: for example, 5000000 becomes 5 s, which must match
        // ffprobe's figure for the fixture within 0.1 s.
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
    // Header plus clip.mp4 only.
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
    // Names sort as one.mp4, three.mp3, two.avi, so task 1 is three.mp3, and tasks 0 and 2 stay
    // unconverted until later.
    ASSERT_EQ(RunCli({"--plan", manifest, "--root", site, "--out", site + "/out", "--format", "515", site + "/in"}).status, 0);
    const std::vector<json> lines = JsonLines(manifest);
    ASSERT_EQ(lines.size(), 4u);
    // Outputs are stored relative to the root, so they are prefixed with site; task + 1 skips the
    // header line.
    const auto outputOf = [&](int task) { return site + "/" + lines[task + 1]["output"].get<std::string>(); };
    const auto expectedSeconds = [&](int task) { return lines[task + 1]["duration_us"].get<double>() / 1e6; };

    // One task converts its entry only, checks it and leaves its result beside it.
    const CliResult first = RunCli({"--manifest", manifest, "--task", "1"});
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string output = outputOf(1);
    EXPECT_NEAR(ProbeDetails(output).MainDuration(), expectedSeconds(1), 0.2);
    EXPECT_EQ(DecodeErrors(output), "");
    // Only task 1's output and its result exist under out, which shows the other entries were not
    // touched.
    EXPECT_EQ(FilesUnder(site + "/out"),
              (std::vector<std::string>{fs::path(output).filename().string(),
                                        fs::path(output).filename().string() + ".result.json"}));
    const json result = Result(output);
    EXPECT_EQ(result["task"], 1);
    EXPECT_EQ(result["status"], "done");
    // The result records the machine that ran the task.
    EXPECT_EQ(result["host"], HostName());
    EXPECT_NEAR(result["media_us"].get<double>() / 1e6, expectedSeconds(1), 0.2);
    EXPECT_GT(result["convert_seconds"].get<double>(), 0);
    EXPECT_EQ(result["output_bytes"], fs::file_size(output));
    // Started and ended are UTC text in one fixed layout, so comparing them as strings orders them
    // by time.
    EXPECT_LE(result["started"].get<std::string>(), result["ended"].get<std::string>());

    const CliResult partial = RunCli({"--report", manifest});
    // The report exits 1 while any entry is not done. "missing" lists the other two tasks with
    // their sources relative to the root.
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
    // Halving the file cuts off media, so the rerun's check fails. The task converts again over
    // the same path, and the new result's output_bytes matches the new size.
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

    // Finishing tasks 0 and 2 at the site leaves every entry done, so the report exits 0.
    for (const char* task : {"0", "2"})
        ASSERT_EQ(RunCli({"--manifest", manifest, "--task", task}).status, 0);
    const CliResult done = RunCli({"--report", manifest});
    EXPECT_EQ(done.status, 0) << done.output;
    // Sums the probed lengths of the three outputs, to compare with the seconds in parentheses on
    // the done line.
    double media = 0;
    for (int task = 0; task < 3; ++task)
        media += ProbeDetails(outputOf(task)).MainDuration();
    // The hours figure has two decimals, so these short fixtures show 0.00 h and only the seconds
    // carry the measure.
    const std::string doneLine = "done: 3, media 0.00 h (";
    const size_t at = done.output.find(doneLine);
    ASSERT_NE(at, std::string::npos) << done.output;
    // atof reads the number right after "(" and stops at the following " s".
    EXPECT_NEAR(std::atof(done.output.c_str() + at + doneLine.size()), media, 0.3) << done.output;
    EXPECT_TRUE(Mentions(done.output, "failed: 0\nmissing: 0\nthroughput: ")) << done.output;
    // All three results come from this machine, hence one host.
    EXPECT_TRUE(Mentions(done.output, "on 1 host)")) << done.output;

    // Once a source has gone to the archive, its done output still counts as done.
    fs::remove(site + "/in/one.mp4");
    // With its source removed, task 0 still checks its output alone and skips, and the report
    // still counts it done.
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
    // No `--root` was given, so outputs are absolute and are used without a prefix.
    const auto outputOf = [&](int task) { return lines[task + 1]["output"].get<std::string>(); };

    // The source went away after planning: the task fails and says why.
    fs::remove(dir / "in/gone.mp4");
    // The task fails with status 1, yet a result is still written at its output path.
    const CliResult gone = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(Result(outputOf(0))["status"], "failed");
    EXPECT_TRUE(Mentions(Result(outputOf(0))["message"], "No such file or directory")) << gone.output;

    // A file that appeared at the output after planning is not the manifest's to replace.
    fs::create_directories(dir / "out");
    // out is created by hand since nothing has been converted yet. The user's file is text placed
    // under the name the plan gave task 2.
    fs::copy_file(Fixture("text.mp4"), outputOf(2));
    const CliResult taken = RunCli({"--manifest", manifest, "--task", "2"});
    EXPECT_EQ(taken.status, 1);
    EXPECT_TRUE(Mentions(taken.output, "exists and no task of this manifest made it; it is left as it is"))
        << taken.output;
    EXPECT_EQ(fs::file_size(outputOf(2)), fs::file_size(Fixture("text.mp4")));
    // No result file is written next to a file the manifest does not own.
    EXPECT_FALSE(fs::exists(outputOf(2) + ".result.json"));

    // A scheduler's SIGTERM stops the task once it converts; its result says so instead of
    // "running".
    int status = 0;
    // Built by hand rather than through RunCli, so the task can run in the background and be
    // signalled.
    const std::string command = ShellQuote(ToolPath("vantrel-cli")) + " --manifest " + ShellQuote(manifest) +
                                " --task 1";
    const std::string running = "grep -q '\"status\":\"running\"' " + ShellQuote(outputOf(1) + ".result.json");
    // The subshell starts the task and polls its result file up to 300 times, every 0.1 s, until
    // it says running. It then sends SIGTERM, waits, and echo prints the task's exit status. If
    // running never shows, the signal still comes once the polls run out.
    const std::string stopped =
        RunCommand("(" + command + " </dev/null & pid=$!; for i in $(seq 300); do " + running +
                       " 2>/dev/null && break; sleep 0.1; done; kill -TERM $pid; wait $pid; echo status=$?) 2>&1",
                   &status);
    // The stopped task exits with 130, and its result changes from running to failed with a fixed
    // message.
    EXPECT_TRUE(Mentions(stopped, "status=130")) << stopped;
    EXPECT_EQ(Result(outputOf(1))["status"], "failed");
    EXPECT_EQ(Result(outputOf(1))["message"], "stopped before it finished");

    // Without a root, the failed and missing lines carry absolute source paths. Task 2 is missing
    // because its refused run left no result.
    const CliResult report = RunCli({"--report", manifest});
    EXPECT_EQ(report.status, 1);
    EXPECT_TRUE(Mentions(report.output, "done: 0, media 0.00 h (0.0 s)\nfailed: 2\n  0 " + (dir / "in/gone.mp4") + ": "))
        << report.output;
    EXPECT_TRUE(Mentions(report.output, "  1 " + (dir / "in/long.mts") + ": stopped before it finished\n"))
        << report.output;
    EXPECT_TRUE(Mentions(report.output, "missing: 1\n  2 " + (dir / "in/taken.mp4") + "\n")) << report.output;
}

std::string Checksum(const std::string& path)
{
    // Only the hex digest is kept; cut drops the file name that sha256sum appends.
    return RunCommand("sha256sum " + ShellQuote(path) + " | cut -d' ' -f1");
}

// The JSON report, after checking it against the schema the scripts rely on.
json JsonReport(const std::string& manifest)
{
    const CliResult report = RunCli({"--report", manifest, "--json"});
    const std::string file = manifest + ".report.json";
    // The report text is saved beside the manifest so python3 can open it by name.
    std::ofstream(file) << report.output;
    int status = 0;
    // Validates the saved report with the jsonschema module. The status is nonzero when the report
    // breaks the schema or the module cannot be loaded, and the error text is shown with the
    // failure.
    const std::string problems = RunCommand(
        "python3 -c 'import json,sys,jsonschema; jsonschema.validate(json.load(open(sys.argv[1])), "
        "json.load(open(sys.argv[2])))' " + ShellQuote(file) + " " + ShellQuote(VANTREL_REPORT_SCHEMA) + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << problems << report.output;
    // allow_exceptions is false, so text that is not JSON yields a discarded value instead of
    // throwing out of the helper.
    return json::parse(report.output, nullptr, false);
}

TEST(CliManifest, AnOutputOfAnotherManifestIsNeverThisManifestsDone)
{
    // Two cards with the same file names, planned into one folder before either runs.
    ScratchDir dir;
    const std::string site = dir.Path().string();
    // Both cards hold a file named 00001.mp4 with different content, and both plans write to
    // site/out. Each plan therefore names its entry out/00001.mkv while the folder is still empty.
    Place("small.mp4", site + "/camA/00001.mp4");
    Place("mpeg4.avi", site + "/camB/00001.mp4");
    for (const char* card : {"camA", "camB"})
        ASSERT_EQ(RunCli({"--plan", site + "/" + card + ".jsonl", "--root", site, "--out", site + "/out", "--format",
                          "515", site + "/" + card}).status, 0);
    // Each plan gets its own id, even with the same root, format and names.
    EXPECT_NE(JsonLines(site + "/camA.jsonl")[0]["id"], JsonLines(site + "/camB.jsonl")[0]["id"]);
    const std::string output = site + "/out/00001.mkv";
    ASSERT_EQ(RunCli({"--manifest", site + "/camA.jsonl", "--task", "0"}).status, 0);
    // Digests of camA's output and result, compared after camB's attempt to show both were left as
    // they were.
    const std::string made = Checksum(output);
    const std::string result = Checksum(output + ".result.json");

    // camB's task finds a result carrying another manifest's id and refuses with status 1, naming
    // that manifest, its task and its source.
    const CliResult other = RunCli({"--manifest", site + "/camB.jsonl", "--task", "0"});
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(Mentions(other.output, output + " is the output of task 0 of " + site + "/camA.jsonl (id ")) << other.output;
    EXPECT_TRUE(Mentions(other.output, "source camA/00001.mp4; it is left as it is")) << other.output;
    EXPECT_EQ(Checksum(output), made);
    EXPECT_EQ(Checksum(output + ".result.json"), result);

    // camB's report counts the entry not done and names the foreign task, while camA's report
    // counts its own entry done.
    const CliResult report = RunCli({"--report", site + "/camB.jsonl"});
    EXPECT_EQ(report.status, 1);
    EXPECT_TRUE(Mentions(report.output, "done: 0,")) << report.output;
    EXPECT_TRUE(Mentions(report.output, "not done: 1\n  0 camB/00001.mp4: the output there is task 0 of ")) << report.output;
    const json b = JsonReport(site + "/camB.jsonl");
    EXPECT_EQ(b["all_done"], false);
    EXPECT_EQ(b["counts"]["not_done"], 1);
    EXPECT_EQ(b["entries"][0]["state"], "not_done");
    const json a = JsonReport(site + "/camA.jsonl");
    EXPECT_EQ(a["all_done"], true);
    EXPECT_EQ(a["entries"][0]["state"], "done");
    EXPECT_EQ(a["entries"][0]["host"], HostName());
}

TEST(CliManifest, PlanningAgainWithOtherSettingsRedoesTheEntries)
{
    ScratchDir dir;
    const std::string site = dir.Path().string();
    Place("small.mp4", site + "/in/a.mp4");
    const std::string manifest = site + "/m.jsonl";
    // Each call plans the same folder again into the same manifest, passing the frame size as
    // `--set 3=SIZE`, for example 320*240.
    const auto plan = [&](const char* frameSize) {
        return RunCli({"--plan", manifest, "--root", site, "--out", site + "/out", "--format", "515", "--set",
                       std::string("3=") + frameSize, site + "/in"});
    };
    ASSERT_EQ(plan("320*240").status, 0);
    ASSERT_EQ(RunCli({"--manifest", manifest, "--task", "0"}).status, 0);
    const std::string video = site + "/out/a.mkv";
    // The probed width shows the planned frame size was used.
    ASSERT_EQ(ProbeDetails(video).First("video")->at("width"), "320");
    const FileStamp before = Stamp(video);

    // Planned again with the same settings, the manifest keeps its identity and its done entry.
    // Its source unchanged, the entry is kept without opening the source again.
    const std::string id = JsonLines(manifest)[0]["id"];
    const CliResult again = plan("320*240");
    ASSERT_EQ(again.status, 0);
    // An entry whose source and settings are unchanged is carried over from the previous manifest.
    EXPECT_TRUE(Mentions(again.output, "1 kept from the last plan")) << again.output;
    EXPECT_EQ(JsonLines(manifest)[0]["id"], id);
    EXPECT_EQ(JsonReport(manifest)["entries"][0]["state"], "done");
    EXPECT_TRUE(Mentions(RunCli({"--manifest", manifest, "--task", "0"}).output, "passes the check; skipped"));
    // The task run skipped, so the file keeps its stamp.
    EXPECT_TRUE(Stamp(video) == before);

    // A larger frame size: the entry is not done any more, and its task converts it again.
    ASSERT_EQ(plan("640*480").status, 0);
    // The output name stays out/a.mkv rather than gaining (New_1), because the file there is this
    // manifest's own.
    EXPECT_EQ(JsonLines(manifest)[1]["output"], "out/a.mkv");
    const json report = JsonReport(manifest);
    EXPECT_EQ(report["entries"][0]["state"], "not_done");
    // The report calls the entry not done because it was made with other settings, and the redo
    // below converts it again at the new size.
    EXPECT_TRUE(Mentions(report["entries"][0]["reason"], "made with other settings")) << report.dump();
    const CliResult redo = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(redo.status, 0) << redo.output;
    EXPECT_TRUE(Mentions(redo.output, "was made with other settings; converting it again")) << redo.output;
    EXPECT_EQ(ProbeDetails(video).First("video")->at("width"), "640");
    EXPECT_EQ(RunCli({"--report", manifest}).status, 0);

    // Another recording at the source's name is probed again.
    fs::remove(site + "/in/a.mp4");
    // A different recording, of another size, now sits at the same source name. The replan probes
    // it again rather than keeping the entry, and records its size.
    Place("mpeg4.avi", site + "/in/a.mp4");
    const CliResult changed = plan("640*480");
    ASSERT_EQ(changed.status, 0) << changed.output;
    EXPECT_FALSE(Mentions(changed.output, "kept from the last plan")) << changed.output;
    EXPECT_EQ(JsonLines(manifest)[1]["source_bytes"], fs::file_size(site + "/in/a.mp4"));
}

TEST(CliManifest, EntriesOutsideTheRootAreRefused)
{
    ScratchDir dir;
    const std::string site = dir / "site";
    Place("small.mp4", site + "/in/a.mp4");
    Place("text.mp4", dir / "elsewhere/precious.mp4");
    Place("small.mp4", dir / "elsewhere/outside.mp4");
    // Digest of the file outside the root, compared at the end.
    const std::string precious = Checksum(dir / "elsewhere/precious.mp4");
    // A link under the root to a file outside it is not planned.
    fs::create_symlink(dir / "elsewhere/outside.mp4", site + "/in/linked.mp4");
    const std::string manifest = site + "/m.jsonl";
    const CliResult plan =
        RunCli({"--plan", manifest, "--root", site, "--out", site + "/out", "--format", "515", site + "/in"});
    EXPECT_EQ(plan.status, 0) << plan.output;
    EXPECT_TRUE(Mentions(plan.output, "not planned: " + site + "/in/linked.mp4: it lies outside the root")) << plan.output;
    // Header plus a.mp4; linked.mp4 got no entry.
    ASSERT_EQ(JsonLines(manifest).size(), 2u);

    // Hand-edited entries: an output up and out of the root over a file that must stay, an
    // absolute source, and an output folder that is a link leading out.
    fs::create_symlink(dir / "elsewhere", site + "/out-link");
    json header = JsonLines(manifest)[0];
    // With if_exists set to overwrite, an accepted entry would write over precious.mp4, so only
    // the root check stands between them.
    header["if_exists"] = "overwrite";
    json entry = JsonLines(manifest)[1];
    const struct {
        const char* field;
        std::string value;
        std::string refused;
        const char* reported;  // the report sees the last one through the link only
    } cases[] = {
        {"output", "../elsewhere/precious.mp4", "output ../elsewhere/precious.mp4", "not_done"},
        {"source", (dir / "elsewhere/outside.mp4"), "source " + (dir / "elsewhere/outside.mp4"), "not_done"},
        {"output", "out-link/precious.mp4", "output out-link/precious.mp4", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        json edited = entry;
        edited[c.field] = c.value;
        // The manifest is rewritten for each case with the header and the single edited entry.
        std::ofstream(manifest) << header.dump() << "\n" << edited.dump() << "\n";
        const CliResult task = RunCli({"--manifest", manifest, "--task", "0"});
        EXPECT_EQ(task.status, 1);
        EXPECT_TRUE(Mentions(task.output, "task 0: the entry's " + c.refused + " lies outside the root " + site +
                                              "; the entry is refused"))
            << task.output;
        EXPECT_EQ(JsonReport(manifest)["entries"][0]["state"], c.reported);
    }
    // The file outside the root is unchanged and no file was added beside it.
    EXPECT_EQ(Checksum(dir / "elsewhere/precious.mp4"), precious);
    EXPECT_EQ(FilesUnder(dir / "elsewhere"), (std::vector<std::string>{"outside.mp4", "precious.mp4"}));
}

// A manifest of one 45 s source under `site`; returns its output.
std::string PlanLongSource(const std::string& site)
{
    Place("clip45.mts", site + "/in/long.mts");
    const CliResult plan =
        RunCli({"--plan", site + "/m.jsonl", "--root", site, "--out", site + "/out", "--format", "515", site + "/in"});
    EXPECT_EQ(plan.status, 0) << plan.output;
    // The output path is built here rather than read from the manifest: the single source long.mts
    // is expected at out/long.mkv.
    return site + "/out/long.mkv";
}

TEST(CliManifest, TwoRunnersOfOneEntryStartedTogetherConvertItOnce)
{
    ScratchDir dir;
    const std::string site = dir.Path().string();
    const std::string output = PlanLongSource(site);
    const std::string manifest = site + "/m.jsonl";

    const std::string task = ShellQuote(ToolPath("vantrel-cli")) + " --manifest " + ShellQuote(manifest) + " --task 0";
    // Both runners start at once in the background, with their logs in files one and two. wait
    // returns when both end, and then both logs are printed for the failure message.
    const std::string both = RunCommand("(" + task + " >" + ShellQuote(dir / "one") + " 2>&1 & " + task + " >" +
                                        ShellQuote(dir / "two") + " 2>&1 & wait) </dev/null; cat " +
                                        ShellQuote(dir / "one") + " " + ShellQuote(dir / "two"));
    // Exactly one runner finds the entry claimed and reports it; the other converts.
    EXPECT_EQ(Lines(RunCommand("grep -h 'task 0: already running on " + HostName() + " (process ' " +
                               ShellQuote(dir / "one") + " " + ShellQuote(dir / "two")))
                  .size(),
              1u)
        << both;
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_EQ(JsonReport(manifest)["entries"][0]["state"], "done");
    // The claim file beside the output is removed once the conversion ends.
    EXPECT_FALSE(fs::exists(output + ".claim"));
}

TEST(CliManifest, AClaimWhoseRunnerDiedIsTakenOver)
{
    ScratchDir dir;
    const std::string site = dir.Path().string();
    const std::string output = PlanLongSource(site);
    const std::string manifest = site + "/m.jsonl";

    // Claims of another host: a fresh one holds the entry, one silent for longer than the stated
    // time is taken over.
    fs::create_directories(site + "/out");
    // The claim file's modification time serves as the heartbeat: a freshly touched claim holds
    // the entry, and one touched minutes ago is taken over.
    const struct {
        const char* touched;
        const char* said;
    } claims[] = {
        {"now", "task 0: already running on other-node (process 4242, since 2026-12-13T10:00:00.000Z)"},
        {"5 minutes ago", "task 0: took over the claim of a runner that died: no heartbeat from other-node process 4242 "
                          "since "},
    };
    for (const auto& claim : claims) {
        SCOPED_TRACE(claim.touched);
        // A claim by another machine, written fresh for each case.
        std::ofstream(output + ".claim")
            << R"({"host":"other-node","pid":4242,"pid_start":1,"started":"2026-12-13T10:00:00.000Z"})" << "\n";
        // touch -d backdates the file; the claim's content is the same in both cases.
        RunCommand("touch -d " + ShellQuote(claim.touched) + " " + ShellQuote(output + ".claim"));
        EXPECT_TRUE(Mentions(RunCli({"--manifest", manifest, "--task", "0"}).output, claim.said));
    }
    // The takeover run converted and removed its claim. The output and result are then deleted so
    // the next part converts from scratch.
    EXPECT_FALSE(fs::exists(output + ".claim"));
    fs::remove(output);
    fs::remove(output + ".result.json");

    // A runner of this host killed outright: its entry is taken over at once.
    const std::string command = ShellQuote(ToolPath("vantrel-cli")) + " --manifest " + ShellQuote(manifest) + " --task 0";
    const std::string running = "grep -q '\"status\":\"running\"' " + ShellQuote(output + ".result.json");
    // Prints the background runner's process id first, then polls up to 600 times, every 0.05 s,
    // until its result says running; Lines(...).at(0) picks out the id.
    const std::string pid = Lines(RunCommand("(" + command + " >/dev/null 2>&1 </dev/null & echo $!; for i in $(seq 600); do " +
                                             running + " 2>/dev/null && break; sleep 0.05; done) 2>&1"))
                                .at(0);
    // SIGKILL cannot be caught, so the claim stays behind; the loop waits until the process is
    // gone.
    RunCommand("kill -KILL " + pid + "; while kill -0 " + pid + " 2>/dev/null; do sleep 0.05; done");
    ASSERT_TRUE(fs::exists(output + ".claim"));
    // A claim on this machine whose process no longer exists makes the report call the entry
    // failed, not running.
    const json dead = JsonReport(manifest);
    EXPECT_EQ(dead["entries"][0]["state"], "failed");
    EXPECT_TRUE(Mentions(dead["entries"][0]["reason"], "not finished: started on ")) << dead.dump();
    // On the same machine the dead process is detected directly, so the claim is taken over at
    // once without waiting for the heartbeat to age.
    const CliResult next = RunCli({"--manifest", manifest, "--task", "0"});
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(Mentions(next.output, "task 0: took over the claim of a runner that died: process " + pid + " on " +
                                          HostName() + " is gone"))
        << next.output;
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_FALSE(fs::exists(output + ".claim"));
    EXPECT_EQ(RunCli({"--report", manifest}).status, 0);
}

TEST(CliManifest, WrongUsageIsRefused)
{
    ScratchDir dir;
    Place("small.mp4", dir / "in/a.mp4");
    const std::string manifest = dir / "m.jsonl";
    // A valid one-entry manifest, so each refusal below comes from the arguments alone.
    ASSERT_EQ(RunCli({"--plan", manifest, "--out", dir / "out", dir / "in/a.mp4"}).status, 0);
    {
        std::ofstream damaged(dir / "damaged.jsonl");
        // The header followed by an entry object cut off before its closing brace.
        damaged << JsonLines(manifest)[0].dump() << "\n{\"task\":0\n";
    }
    // Each case is a usage error. Status 2 keeps them apart from status 1, which the tool uses for
    // failed tasks and incomplete reports.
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
        {{"--manifest", manifest, "--task", "0", "--json"}, "--json applies to --report only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CliResult run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Mentions(run.output, c.message)) << run.output;
    }
    // Refused runs write no manifest and create no output folder.
    EXPECT_FALSE(fs::exists(dir / "p.jsonl"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
