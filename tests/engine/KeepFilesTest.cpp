// Nothing is lost: no run destroys a source or an earlier output. Outputs that are the job's own
// inputs (however spelled) are refused before anything is written; a run writes under a
// temporary name and replaces the output only when the file is complete (also when stopped,
// with its trailer); a failed run leaves every file as it was. Checked with checksums of every
// file in the folder before and after.
#include "JobTestSupport.h"
#include "support/TestMedia.h"

#include <chrono>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

// Every entry of a folder, hidden ones included: a file's MD5, a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else
            entries[name] = RunCommand("md5sum < " + ShellQuote(entry.path().string()));
    }
    return entries;
}

// What differs between two snapshots: entries that changed, appeared or vanished.
std::set<std::string> Changes(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after)
{
    std::set<std::string> changed;
    for (const auto& [name, digest] : before)
        if (!after.count(name) || after.at(name) != digest)
            changed.insert(name);
    for (const auto& [name, digest] : after)
        if (!before.count(name))
            changed.insert(name);
    return changed;
}

// A folder with a source (clip.mp4), a second source, an earlier output and other spellings of
// the source: a symbolic and a hard link.
void PrepareFolder(const ScratchDir& dir)
{
    fs::copy_file(Fixture("small.mp4"), dir / "clip.mp4");
    fs::copy_file(Fixture("small.mp4"), dir / "second.mp4");
    fs::copy_file(Fixture("video_only.mp4"), dir / "out.mp4");
    fs::copy_file(Fixture("avchd.mts"), dir / "cam.mts");
    fs::copy_file(Fixture("small.mp4"), dir / "stats-0.log");  // a source whose name a log would take
    fs::copy_file(Fixture("sequence/img001.png"), dir / "img001.png");
    std::ofstream(dir / "ffmpeg2pass-0.log") << "statistics of an earlier first pass\n";
    fs::create_symlink("clip.mp4", dir.Path() / "link.mp4");
    fs::create_hard_link(dir / "clip.mp4", dir.Path() / "hard.mp4");
}

}  // namespace

TEST(KeepFiles, TranscodeNeverDestroysASourceOrAnEarlierOutput)
{
    const struct {
        const char* name;
        std::string arguments;  // "{DIR}" stands for the folder; the tool runs in it
        int status;
        const char* message;
        std::set<std::string> changes;
    } cases[] = {
        {"output is the input", "-i clip.mp4 -vcodec copy -acodec copy clip.mp4", 1,
         "File 'clip.mp4' already exists. Exiting.", {}},
        {"output is the input, -y", "-y -i clip.mp4 -vcodec copy -acodec copy clip.mp4", 1,
         "Output file 'clip.mp4' is the same file as input 'clip.mp4'", {}},
        {"./ spelling", "-y -i clip.mp4 -vcodec copy -acodec copy ./clip.mp4", 1, "is the same file as input", {}},
        {"symbolic link", "-y -i clip.mp4 -vcodec copy -acodec copy link.mp4", 1, "is the same file as input", {}},
        {"hard link", "-y -i clip.mp4 -vcodec copy -acodec copy hard.mp4", 1, "is the same file as input", {}},
        {"unicode name", "-y -i clip.mp4 -vcodec copy -acodec copy unicode:utf8:{DIR}/clip.mp4", 1,
         "is the same file as input", {}},
        {"input given after the output", "-y -i second.mp4 -vcodec copy -acodec copy out.mp4 -i out.mp4", 1,
         "Input file 'out.mp4' is the same file as output 'out.mp4'", {}},
        {"join into the second input", "-y -i clip.mp4 -i second.mp4 -join 1 -vcodec copy -acodec copy second.mp4", 1,
         "is the same file as input 'second.mp4'", {}},
        {"-y before -i replaces the earlier output", "-y -i clip.mp4 -vcodec mpeg4 -an out.mp4", 0, "", {"out.mp4"}},
        {"an earlier output without -y", "-i clip.mp4 -vcodec mpeg4 -an out.mp4", 1,
         "File 'out.mp4' already exists. Exiting.", {}},
        {"failure half-way under a file-size limit", "-y -i cam.mts -vcodec copy -acodec copy out.mp4", 1,
         "av_interleaved_write_frame(): File too large", {}},
        {"a picture of the sequence is the input", "-i img001.png -vcodec png img%03d.png", 1,
         "Output file 'img001.png' is the same file as input 'img001.png'", {}},
        {"a first-pass log is the input", "-y -i stats-0.log -an -vcodec mpeg4 -pass 1 -passlogfile stats new.avi", 1,
         "Cannot write log file stats-0.log for pass-1 encoding: it is the same file as input 'stats-0.log'", {}},
        {"a failed first pass keeps the earlier log",
         "-y -i clip.mp4 -an -vcodec mpeg1video -pass 1 -force_fps -r 7 new.mpg", 1,
         "Error while opening encoder for output stream #0.0 (Video)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        PrepareFolder(dir);
        std::string arguments = c.arguments;
        if (const size_t at = arguments.find("{DIR}"); at != std::string::npos)
            arguments.replace(at, 5, dir.Path().string());
        // The shell's limit (1000 blocks of 512 bytes or 1 kB) stops the camcorder copy half-way.
        const std::string limit = std::string(c.name).find("file-size") != std::string::npos ? "ulimit -f 1000; " : "";
        const auto before = Snapshot(dir.Path());
        int status = -1;
        const std::string output = RunCommand("cd " + ShellQuote(dir.Path().string()) + " && " + limit +
                                                  ShellQuote(ToolPath("vantrel-transcode")) + " " + arguments + " 2>&1",
                                              &status);
        EXPECT_EQ(status, c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(Changes(before, Snapshot(dir.Path())), c.changes) << output;
    }
}

TEST(KeepFiles, TheReplacedOutputIsTheNewFile)
{
    ScratchDir dir;
    PrepareFolder(dir);
    int status = -1;
    const std::string output = RunCommand("cd " + ShellQuote(dir.Path().string()) + " && " +
                                              ShellQuote(ToolPath("vantrel-transcode")) +
                                              " -y -i clip.mp4 -vcodec mpeg4 -an out.mp4 2>&1",
                                          &status);
    ASSERT_EQ(status, 0) << output;
    const ProbedFile replaced = Probe(dir / "out.mp4");
    ASSERT_EQ(replaced.streams.size(), 1u);
    EXPECT_EQ(replaced.streams[0].codec, "mpeg4");
    EXPECT_NEAR(replaced.duration, 5.0, 0.1);
    EXPECT_EQ(DecodeErrors(dir / "out.mp4"), "");
}

TEST(KeepFiles, TheJobRefusesItsInputsBeforeWritingAnything)
{
    ScratchDir dir;
    PrepareFolder(dir);
    const auto before = Snapshot(dir.Path());
    const std::string source = dir / "clip.mp4";
    for (const std::string& spelling : {source, dir / "./clip.mp4", dir / "link.mp4", dir / "hard.mp4",
                                        "unicode:utf8:" + source, "file:" + source}) {
        SCOPED_TRACE(spelling);
        auto job = MakeJob();
        ASSERT_TRUE(job->OpenInput(source));
        CopyAll(*job);
        EXPECT_EQ(job->OpenOutput(spelling, false), -1);
        EXPECT_EQ(job->LastError(), "Output file '" + spelling + "' is the same file as input '" + source +
                                        "': choose another output name");
        job->Start(false);
        EXPECT_EQ(job->ErrorMessage(), "At least one output file must be specified");
    }
    EXPECT_EQ(Changes(before, Snapshot(dir.Path())), std::set<std::string>{});
}

TEST(KeepFiles, AStoppedRunReplacesTheOutputWithItsTrailer)
{
    ScratchDir dir;
    PrepareFolder(dir);
    const auto before = Snapshot(dir.Path());
    auto job = MakeJob();
    job->SetOption("re", "1");  // at the source's pace, so that the stop comes half-way
    ASSERT_TRUE(job->OpenInput(dir / "clip.mp4"));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(dir / "out.mp4", false), 0);
    EXPECT_EQ(Changes(before, Snapshot(dir.Path())).size(), 1u);  // a temporary file only
    EXPECT_EQ(Snapshot(dir.Path()).at("out.mp4"), before.at("out.mp4"));
    TConvertThread* worker = job->Start(true);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    job->Stop(true);
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_FALSE(job->Completed());
    job.reset();
    EXPECT_EQ(Changes(before, Snapshot(dir.Path())), std::set<std::string>{"out.mp4"});
    const ProbedFile stopped = Probe(dir / "out.mp4");
    ASSERT_EQ(stopped.streams.size(), 2u);
    EXPECT_GT(stopped.duration, 0.1);
    EXPECT_LT(stopped.duration, 4.5);  // stopped before the end
    EXPECT_EQ(DecodeErrors(dir / "out.mp4"), "");
}
