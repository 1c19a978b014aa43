// The manifest and task-result files as text, their paths under a shared root, and the report's
// figures from a set of results.
#include "Manifest.h"
#include "ManifestReport.h"
#include "ManifestSplit.h"
#include "TaskResult.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace vantrel::cli;

namespace {

// Plain substring test used on error and report text.
bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds an entry whose output is out/ + source + .mkv, so a/00000.mts gives out/a/00000.mts.mkv.
// Choices, filters and settings are filled so every field passes through the text form.
TManifestEntry Entry(int task, const std::string& source, int64_t durationUs)
{
    TManifestEntry entry;
    entry.Task = task;
    entry.Source = source;
    entry.Output = "out/" + source + ".mkv";
    entry.FormatType = 515;
    entry.Choices = {"1=0", "3=保持原分辨率"};
    entry.Filters = {"hflip"};
    entry.Settings = {{"video_codec", "mpeg4"}, {"frame_size", "320*240 (PSP所有固件版本适用)"}};
    entry.DurationUs = durationUs;
    return entry;
}

TEST(ManifestText, WrittenLinesReadBackTheSame)
{
    TManifest manifest;
    // The fields are positional; the reads below check id, root, rule and host.
    manifest.Header = {"5f2a", "/srv/clips", "overwrite", "2026-12-13T04:50:00.000Z", "node1"};
    // The second source carries non-ASCII text and double quotes to exercise escaping, and its
    // duration of -1 must come back unchanged.
    manifest.Entries = {Entry(0, "a/00000.mts", 5000000), Entry(1, "b/测试 \"引号\".mts", -1)};
    std::string text = ManifestHeaderLine(manifest.Header) + "\n\n";  // blank lines are allowed
    for (const TManifestEntry& entry : manifest.Entries)
        text += ManifestEntryLine(entry) + "\n";

    // The second argument names the file in error messages.
    const TManifestRead read = ParseManifest(text, "m.jsonl");
    ASSERT_TRUE(read.Manifest) << read.Error;
    const TManifest& back = *read.Manifest;
    EXPECT_EQ(back.Header.Id, "5f2a");
    EXPECT_EQ(back.Header.Root, "/srv/clips");
    EXPECT_EQ(back.Header.IfExists, "overwrite");
    EXPECT_EQ(back.Header.Host, "node1");
    ASSERT_EQ(back.Entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TManifestEntry& a = manifest.Entries[i];
        const TManifestEntry& b = back.Entries[i];
        EXPECT_EQ(b.Task, a.Task);
        EXPECT_EQ(b.Source, a.Source);
        EXPECT_EQ(b.Output, a.Output);
        EXPECT_EQ(b.FormatType, a.FormatType);
        EXPECT_EQ(b.Choices, a.Choices);
        EXPECT_EQ(b.Filters, a.Filters);
        EXPECT_EQ(b.Settings, a.Settings);
        EXPECT_EQ(b.DurationUs, a.DurationUs);
    }
    // One line per source, each a JSON object that starts with its task number.
    EXPECT_EQ(ManifestEntryLine(manifest.Entries[0]).rfind("{\"task\":0,\"source\":\"a/00000.mts\"", 0), 0u);
}

TEST(ManifestText, NamesThatAreNotUtf8CannotBeWritten)
{
    // The 0xff byte makes the name invalid UTF-8, so no line can be formed and an empty string
    // comes back.
    TManifestEntry entry = Entry(0, "a/clip\xff.mts", 1);
    EXPECT_EQ(ManifestEntryLine(entry), "");
    TManifest manifest;
    manifest.Entries = {entry};
    // The error names the encoding even though the target folder does not exist either.
    EXPECT_TRUE(Mentions(WriteManifest("/nonexistent/m.jsonl", manifest), "not UTF-8"));
}

TEST(ManifestText, DamagedManifestsAreRefusedWithTheLine)
{
    // A header with an empty root and planned time still forms a valid first line.
    const std::string header = ManifestHeaderLine({"5f2a", "", "rename", "", "h"});
    const std::string entry0 = ManifestEntryLine(Entry(0, "a.mts", 1));
    const std::string entry1 = ManifestEntryLine(Entry(1, "b.mts", 1));
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "m is empty"},
        {"not json", header + "\n{\"task\":0,", "m line 2: not a JSON object"},
        {"array", header + "\n[1,2]\n", "m line 2: not a JSON object"},
        {"foreign header", "{\"manifest\":\"other\",\"version\":1}\n", "m line 1: not a vantrel-cli manifest"},
        {"older version",
         "{\"manifest\":\"vantrel-cli\",\"version\":1,\"root\":\"\",\"if_exists\":\"rename\",\"planned\":\"\","
         "\"host\":\"\"}\n",
         "not a vantrel-cli manifest of version 2 (plan it again)"},
        {"no identity",
         "{\"manifest\":\"vantrel-cli\",\"version\":2,\"root\":\"\",\"if_exists\":\"rename\",\"planned\":\"\","
         "\"host\":\"\"}\n",
         "m line 1: \"id\" is missing"},
        {"bad rule", "{\"manifest\":\"vantrel-cli\",\"version\":2,\"id\":\"5f2a\",\"root\":\"\",\"if_exists\":\"keep\",\"planned\":\"\","
                     "\"host\":\"\"}\n",
         "\"if_exists\" must be"},
        {"missing key", header + "\n{\"task\":0,\"source\":\"a.mts\"}\n", "m line 2: \"output\" is missing"},
        {"wrong kind", header + "\n" + entry0.substr(0, entry0.find("\"duration_us\"")) + "\"duration_us\":\"5\"}\n",
         "\"duration_us\" is missing or not a whole number"},
        {"out of order", header + "\n" + entry1 + "\n", "m line 2: entry numbered 1 where 0 comes next"},
        {"repeated", header + "\n" + entry0 + "\n" + entry0 + "\n", "m line 3: entry numbered 0 where 1 comes next"},
    };
    // Each case must be refused, and its error must contain the expected part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TManifestRead read = ParseManifest(c.text, "m");
        EXPECT_FALSE(read.Manifest);
        EXPECT_TRUE(Mentions(read.Error, c.error)) << read.Error;
    }
}

TEST(ManifestPaths, RelativeToTheRootAndBack)
{
    // `relative` is the path below the root, or nullopt when the path is not strictly inside it. A
    // trailing slash and ./.. parts are normalised, a shared name prefix such as clipsother does
    // not count, and the root is not below itself.
    const struct {
        const char* root;
        const char* path;
        std::optional<std::string> relative;
    } cases[] = {
        {"/srv/clips", "/srv/clips/a/b.mts", "a/b.mts"},
        {"/srv/clips/", "/srv/clips/./a/../b.mts", "b.mts"},
        {"/srv/clips", "/srv/clipsother/b.mts", std::nullopt},
        {"/srv/clips", "/srv/b.mts", std::nullopt},
        {"/srv/clips", "/srv/clips", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathUnderRoot(c.root, c.path), c.relative);
        if (c.relative) {
            // A relative path joined to another root lands under it, as a/b.mts does under
            // /mnt/other.
            EXPECT_EQ(RootedPath("/mnt/other", *c.relative), "/mnt/other/" + *c.relative);
        }
    }
    // An absolute path is returned as it is, and an empty root leaves a relative path unchanged.
    EXPECT_EQ(RootedPath("/mnt/other", "/abs/x.mts"), "/abs/x.mts");
    EXPECT_EQ(RootedPath("", "rel/x.mts"), "rel/x.mts");
}

TEST(ManifestTimes, UtcTextReadsBack)
{
    // Seconds since the epoch become UTC text with exactly three decimals, .25 turning into .250,
    // and read back to the same value.
    EXPECT_EQ(UtcText(1797137238.25), "2026-12-13T04:47:18.250Z");
    EXPECT_DOUBLE_EQ(*UtcSeconds("2026-12-13T04:47:18.250Z"), 1797137238.25);
    // Text is refused when it is empty, lacks milliseconds, has an offset instead of Z, or has
    // anything after the Z.
    for (const char* bad : {"", "2026-12-13T04:47:18Z", "2026-12-13T04:47:18.250+01", "2026-12-13T04:47:18.250Zx"})
        EXPECT_FALSE(UtcSeconds(bad)) << bad;
}

TEST(TaskResultText, WrittenResultReadsBack)
{
    TTaskResult result;
    result.Task = 7;
    result.Source = "a/clip.mts";
    result.Output = "out/clip.mkv";
    result.Status = TaskStatus::Failed;
    result.Message = "output check: the output lasts 2.50 s instead of 5.00 s";
    result.MediaUs = 2500000;
    result.ConvertSeconds = 1.5;
    result.CheckSeconds = 0.25;
    result.Started = "2026-12-13T04:47:18.250Z";
    result.Ended = "2026-12-13T04:47:20.000Z";
    result.Host = "node3";
    result.OutputBytes = 12345;
    // Written as one line and parsed back; Started, Ended and Host are text and come back
    // unchanged.
    const std::optional<TTaskResult> back = ParseTaskResult(TaskResultLine(result));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Task, 7);
    EXPECT_EQ(back->Status, TaskStatus::Failed);
    EXPECT_EQ(back->Message, result.Message);
    EXPECT_EQ(back->MediaUs, 2500000);
    EXPECT_DOUBLE_EQ(back->ConvertSeconds, 1.5);
    EXPECT_EQ(back->Started, result.Started);
    EXPECT_EQ(back->Host, "node3");
    EXPECT_EQ(back->OutputBytes, 12345);

    // A library message with a byte that is not UTF-8 still leaves a readable result.
    result.Message = "cannot open \xff";
    // Parsing must still succeed, so the written line stays readable even with that byte.
    ASSERT_TRUE(ParseTaskResult(TaskResultLine(result)));

    // Empty text, a cut-off object, an array and an object lacking required fields are all
    // refused.
    for (const char* bad : {"", "{", "[]", "{\"task\":1}"})
        EXPECT_FALSE(ParseTaskResult(bad)) << bad;
    std::string unknownStatus = TaskResultLine(result);
    // The status word "failed" with its quotes is 8 characters long; a status outside the known
    // set makes the whole result unreadable.
    unknownStatus.replace(unknownStatus.find("\"failed\""), 8, "\"great\"");
    EXPECT_FALSE(ParseTaskResult(unknownStatus));
}

TEST(ManifestReport, FiguresFromTheResults)
{
    TManifest manifest;
    manifest.Header.Id = "5f2a";
    manifest.Header.Root = "/srv";
    // Nine entries of 300 s each plan 2700 s, which the text shows as 0.75 h.
    for (int i = 0; i < 9; ++i)
        manifest.Entries.push_back(Entry(i, "c" + std::to_string(i) + ".mts", 300000000));  // 5 min each
    // Results built by this helper carry this manifest's id and the entry's own fingerprint, so
    // they match unless changed afterwards.
    const auto result = [&](int task, TaskStatus status, const char* host, const char* started, const char* ended,
                            double seconds, const char* message = "") {
        TTaskResult r;
        r.ManifestId = "5f2a";
        r.Fingerprint = SettingsFingerprint(manifest.Entries[task]);
        r.Task = task;
        r.Source = manifest.Entries[task].Source;
        r.Status = status;
        r.Message = message;
        r.Host = host;
        r.Started = started;
        r.Ended = ended;
        r.ConvertSeconds = seconds;
        r.MediaUs = 300000000;
        r.OutputBytes = 1000;
        return r;
    };
    // Entry 7's output was made by another manifest's task, entry 8's with other settings.
    TTaskResult foreign = result(7, TaskStatus::Done, "n1", "2026-12-13T10:00:00.000Z", "2026-12-13T10:00:10.000Z", 10);
    // A different manifest id and path mark the result as another manifest's.
    foreign.ManifestId = "9c1e";
    foreign.ManifestPath = "/srv/camB.jsonl";
    TTaskResult outdated = result(8, TaskStatus::Done, "n1", "2026-12-13T10:00:00.000Z", "2026-12-13T10:00:10.000Z", 10);
    // A fingerprint unlike the entry's marks the output as made with other settings.
    outdated.Fingerprint = "0000000000000000";
    // Each output maps to its result, the size found on disk and an empty claim; a size of -1
    // marks an output that is gone. c0 and c1 are done, c2 failed, c3 is running with no claim,
    // c4's file is gone and c5's size 999 differs from the recorded 1000. c6 has nothing recorded.
    std::map<std::string, TOutputState> disk = {
        {"/srv/out/c0.mts.mkv", {result(0, TaskStatus::Done, "n1", "2026-12-13T10:00:00.000Z", "2026-12-13T10:01:00.000Z", 60), 1000, {}}},
        {"/srv/out/c1.mts.mkv", {result(1, TaskStatus::Done, "n2", "2026-12-13T10:00:30.000Z", "2026-12-13T10:02:00.000Z", 90), 1000, {}}},
        {"/srv/out/c2.mts.mkv", {result(2, TaskStatus::Failed, "n1", "2026-12-13T10:01:00.000Z", "2026-12-13T10:01:10.000Z", 10,
                                        "cannot open the source: No such file or directory"), -1, {}}},
        {"/srv/out/c3.mts.mkv", {result(3, TaskStatus::Running, "n2", "2026-12-13T10:02:00.000Z", "", 0), 10, {}}},
        {"/srv/out/c4.mts.mkv", {result(4, TaskStatus::Done, "n1", "2026-12-13T10:01:00.000Z", "2026-12-13T10:01:30.000Z", 30), -1, {}}},
        {"/srv/out/c5.mts.mkv", {result(5, TaskStatus::Done, "n1", "2026-12-13T10:01:30.000Z", "2026-12-13T10:01:40.000Z", 10), 999, {}}},
        {"/srv/out/c7.mts.mkv", {foreign, 1000, {}}},
        {"/srv/out/c8.mts.mkv", {outdated, 1000, {}}},
    };
    // An output with nothing recorded gives a default state, as for c6.
    const auto lookup = [&](const std::string& output) {
        const auto it = disk.find(output);
        return it == disk.end() ? TOutputState{} : it->second;
    };
    const TManifestReport report = BuildReport(manifest, "/srv", lookup);
    EXPECT_EQ(report.Entries, 9);
    // Only c0 and c1 count: 2 × 300 s done, and their conversion times of 60 + 90 make 150 s.
    EXPECT_EQ(report.Done, 2);
    EXPECT_FALSE(report.AllDone());
    EXPECT_EQ(report.PlannedUs, 9 * 300000000LL);
    EXPECT_EQ(report.DoneUs, 2 * 300000000LL);
    EXPECT_DOUBLE_EQ(report.ConvertSeconds, 150);
    EXPECT_DOUBLE_EQ(report.SpanSeconds, 120);  // 10:00:00 to 10:02:00 over the ended tasks
    // n1 and n2 ran tasks.
    EXPECT_EQ(report.Hosts.size(), 2u);
    const std::vector<TReportLine> failed = report.InState(EntryState::Failed);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].Reason, "cannot open the source: No such file or directory");
    // A running result with no claim is reported failed, with the host and time it started.
    EXPECT_EQ(failed[1].Reason, "not finished: started on n2 at 2026-12-13T10:02:00.000Z");
    const std::vector<TReportLine> missing = report.InState(EntryState::Missing);
    ASSERT_EQ(missing.size(), 3u);
    // Missing entries keep task order: c4's file is gone, c5's size changed, and c6 has no result
    // and so no reason.
    EXPECT_EQ(missing[0].Reason, "the output is gone");
    EXPECT_EQ(missing[1].Reason, "the output changed after it was checked");
    EXPECT_EQ(missing[2].Task, 6);
    EXPECT_EQ(missing[2].Reason, "");
    const std::vector<TReportLine> notDone = report.InState(EntryState::NotDone);
    ASSERT_EQ(notDone.size(), 2u);
    // The reason names the other manifest's path, id, task and source.
    EXPECT_EQ(notDone[0].Reason, "the output there is task 7 of /srv/camB.jsonl (id 9c1e), source c7.mts");
    EXPECT_TRUE(Mentions(notDone[1].Reason, "made with other settings"));

    const std::string text = ReportText(report);
    // Throughput divides done media by the span, so 600 s in 120 s is 5.00x. Per task divides it
    // by conversion time, so 600 s in 150 s is 4.00x.
    for (const char* line : {"entries: 9, media 0.75 h (2700.0 s)\n", "done: 2, media 0.17 h (600.0 s)\n",
                             "failed: 2\n  2 c2.mts: cannot open the source: No such file or directory\n",
                             "missing: 3\n  4 c4.mts: the output is gone\n", "  6 c6.mts\n", "not done: 2\n  7 c7.mts: ",
                             "throughput: 5.00x real time (600.0 media s in 120.0 s from the first start to the "
                             "last end, on 2 hosts)\n",
                             "per task: 4.00x real time (600.0 media s in 150.0 s of conversion)\n"})
        EXPECT_TRUE(Mentions(text, line)) << line << "\n" << text;
    // Without a live claim nothing is running, so the running section is left out.
    EXPECT_FALSE(Mentions(text, "running:")) << text;

    // The unfinished task's runner is alive: the entry is running, not failed.
    disk["/srv/out/c3.mts.mkv"].Claim = TClaimHolder{"n2", 4242, 1, "2026-12-13T10:02:00.000Z", 0};
    // With a claim present for c3's output, the same result now reports running instead of failed.
    const TManifestReport later = BuildReport(manifest, "/srv", lookup);
    ASSERT_EQ(later.InState(EntryState::Running).size(), 1u);
    EXPECT_TRUE(Mentions(ReportText(later), "running: 1\n  3 c3.mts: running on n2 (process 4242) since "))
        << ReportText(later);
}

// Key frames every 2 s of a 35 s source, pieces of 10 s: the pieces start at key frames, and a
// last piece shorter than a fifth of the others goes to the one before.
TEST(SplitSources, PiecesStartAtKeyFramesAndReadBack)
{
    std::vector<int64_t> keyFrames;
    // Key frames at 0, 2, ..., 34 s.
    for (int64_t t = 0; t < 35000000; t += 2000000)
        keyFrames.push_back(t);
    // With 10 s pieces of 35 s, the last piece is 5 s, not under 10 / 5 = 2 s, so it stays. With
    // 31 s it would be 1 s, so the start at 30 s is dropped. With 9 s pieces, the starts land on
    // 10, 20 and 30, the key frames after 9, 19 and 29. A piece longer than the source gives one
    // start.
    const struct {
        int64_t pieceUs;
        int64_t durationUs;
        std::vector<int64_t> starts;
    } cases[] = {{10000000, 35000000, {0, 10000000, 20000000, 30000000}},
                 {10000000, 31000000, {0, 10000000, 20000000}},
                 {9000000, 35000000, {0, 10000000, 20000000, 30000000}},
                 {40000000, 35000000, {0}}};
    for (const auto& c : cases)
        EXPECT_EQ(PieceStarts(keyFrames, c.pieceUs, c.durationUs), c.starts) << c.pieceUs << " " << c.durationUs;

    const TManifestEntry whole = Entry(0, "cam/long.mts", 35000000);
    // Four starts give four piece entries plus, with the last argument true, a fifth entry for the
    // sound.
    const std::vector<TManifestEntry> pieces = PieceEntries(whole, {0, 10000000, 20000000, 30000000}, true);
    ASSERT_EQ(pieces.size(), 5u);
    // Piece 1 writes a hidden .long.mts.mkv.part001.mkv beside the joined output, and the sound
    // entry writes .sound.mkv.
    EXPECT_EQ(pieces[1].Output, "out/cam/.long.mts.mkv.part001.mkv");
    EXPECT_EQ(pieces[4].Output, "out/cam/.long.mts.mkv.sound.mkv");
    // The last piece runs from 30 s to the 35 s end, 5 s in all; the sound entry spans the whole
    // source.
    EXPECT_EQ(pieces[3].DurationUs, 5000000);
    EXPECT_EQ(pieces[4].DurationUs, 35000000);
    // Pieces differ in their fingerprints, so one piece's result cannot pass for another's.
    EXPECT_NE(SettingsFingerprint(pieces[1]), SettingsFingerprint(pieces[2]));
    std::string text = ManifestHeaderLine({"5f2a", "/srv", "rename", "", ""}) + "\n";
    for (const TManifestEntry& piece : pieces)
        text += ManifestEntryLine(piece) + "\n";
    const TManifestRead read = ParseManifest(text, "m.jsonl");
    ASSERT_TRUE(read.Manifest) << read.Error;
    // The piece description survives the text form: joined output, index and time range.
    const TManifestPiece& back = *read.Manifest->Entries[2].Piece;
    EXPECT_EQ(back.Joined, "out/cam/long.mts.mkv");
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.StartUs, 20000000);
    EXPECT_EQ(back.EndUs, 30000000);
    EXPECT_FALSE(back.Sound);
    EXPECT_TRUE(read.Manifest->Entries[4].Piece->Sound);
    // A piece object with only "joined" is incomplete, and the whole manifest is refused.
    EXPECT_FALSE(ParseManifest(text + "{\"task\":5,\"source\":\"a\",\"output\":\"b\",\"format\":515,\"set\":[],"
                               "\"filters\":[],\"settings\":{},\"duration_us\":1,\"piece\":{\"joined\":\"c\"}}\n",
                               "m.jsonl").Manifest);
}

// A split source is done only once its output is joined: converted pieces wait for the join, and
// the joined output counts its media once.
TEST(SplitSources, ThePiecesAreDoneOnceTheOutputIsJoined)
{
    TManifest manifest;
    manifest.Header.Id = "5f2a";
    // 25 s split at 0, 10 and 20 s gives three pieces and a sound entry, four entries in all.
    manifest.Entries = PieceEntries(Entry(0, "long.mts", 25000000), {0, 10000000, 20000000}, true);
    // A done result at the given output, with the entry's fingerprint and 60 s of conversion.
    const auto done = [&](const TManifestEntry& entry, const std::string& output) {
        TTaskResult r;
        r.ManifestId = "5f2a";
        r.Fingerprint = SettingsFingerprint(entry);
        r.Task = entry.Task;
        r.Source = entry.Source;
        r.Output = output;
        r.Status = TaskStatus::Done;
        r.Started = "2026-12-13T10:00:00.000Z";
        r.Ended = "2026-12-13T10:01:00.000Z";
        r.ConvertSeconds = 60;
        r.MediaUs = 25000000;
        r.OutputBytes = 1000;
        return TOutputState{r, 1000, {}};
    };
    std::map<std::string, TOutputState> disk;
    const auto lookup = [&](const std::string& output) {
        const auto it = disk.find("/srv/" + std::filesystem::path(output).lexically_relative("/srv").string());
        return it == disk.end() ? TOutputState{} : it->second;
    };
    // Every piece and the sound entry have a done result at their own output.
    for (const TManifestEntry& piece : manifest.Entries)
        disk["/srv/" + piece.Output] = done(piece, piece.Output);
    const TManifestReport waiting = BuildReport(manifest, "/srv", lookup);
    // No entry is done until the joined output exists, and planned media counts the source once,
    // 25 s, not once per piece.
    EXPECT_EQ(waiting.Done, 0);
    EXPECT_EQ(waiting.InState(EntryState::PieceDone).size(), 4u);
    EXPECT_EQ(waiting.PlannedUs, 25000000);
    EXPECT_TRUE(Mentions(ReportText(waiting), "pieces waiting for the join: 4\n  0 long.mts: converted; waits for "
                                              "the join into out/long.mts.mkv\n"));

    // Joined: the result at the output is the last piece's task's; a result there of another
    // piece's task is not the join's.
    disk["/srv/out/long.mts.mkv"] = done(manifest.Entries[1], "out/long.mts.mkv");
    // A result at the joined output from task 1 is not the join's.
    EXPECT_EQ(BuildReport(manifest, "/srv", lookup).Done, 0);
    // Entries[3], the last of the four, is the one whose result stands for the join.
    disk["/srv/out/long.mts.mkv"] = done(manifest.Entries[3], "out/long.mts.mkv");
    const TManifestReport joined = BuildReport(manifest, "/srv", lookup);
    EXPECT_TRUE(joined.AllDone());
    // Done media is the source's 25 s counted once, and conversion time is the join result's 60 s
    // alone.
    EXPECT_EQ(joined.DoneUs, 25000000);
    EXPECT_DOUBLE_EQ(joined.ConvertSeconds, 60);
}

}  // namespace
