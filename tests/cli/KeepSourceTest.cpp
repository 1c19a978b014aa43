// vantrel-cli never writes over a source: when the chosen name is the source itself it takes the
// "(New_n)" name (also with --overwrite) and says so; a file that fails half-way leaves an
// earlier output as it was. Checked with checksums of every file in the folder.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

// Maps each file name directly in the folder, without descending, to the md5sum of its content.
// The content is fed on standard input, so the printed line is the same for equal content whatever
// the file is called.
std::map<std::string, std::string> Checksums(const fs::path& folder)
{
    std::map<std::string, std::string> sums;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        sums[entry.path().filename().string()] = RunCommand("md5sum < " + ShellQuote(entry.path().string()));
    return sums;
}

// Collects names that appeared, vanished or changed checksum. For example, before {a: x} and after
// {a: y, b: z} give {a, b}.
std::set<std::string> Changes(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after)
{
    std::set<std::string> changed;
    for (const auto& [name, sum] : after)
        if (!before.count(name) || before.at(name) != sum)
            changed.insert(name);
    for (const auto& [name, sum] : before)
        if (!after.count(name))
            changed.insert(name);
    return changed;
}

}  // namespace

TEST(CliKeepSource, TheSourceIsNeverTheOutput)
{
    // Each case is one run. `changes` is the exact set of file names expected to differ
    // afterwards, so an empty set means the folder must come out untouched.
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* source;  // in the folder
        const char* environment;
        int status;
        const char* message;
        std::set<std::string> changes;
    } cases[] = {
        {"--overwrite, source in the output folder", {"--format", "501", "--set", "3=0", "--overwrite"}, "clip.mp4", "", 0,
         "clip.mp4: the output would replace the source itself, so it is written as {DIR}/clip(New_1).mp4",
         {"clip(New_1).mp4"}},
        {"renaming rule, source in the output folder", {"--format", "501", "--set", "3=0"}, "clip.mp4", "", 0,
         "so it is written as {DIR}/clip(New_1).mp4", {"clip(New_1).mp4"}},
        {"another spelling of the source", {"--format", "501", "--set", "3=0", "--overwrite"}, "./clip.mp4", "", 0,
         "so it is written as {DIR}/clip(New_1).mp4", {"clip(New_1).mp4"}},
        {"failure half-way over an earlier output", {"--overwrite", "--set", "2=0", "--set", "3=保持原分辨率"}, "cam.mts",
         "ulimit -f 1000;", 1, "FAILED  cam.mts: av_interleaved_write_frame(): File too large", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder, so an output written by one case cannot meet the
        // next.
        ScratchDir dir;
        fs::copy_file(Fixture("small.mp4"), dir / "clip.mp4");
        fs::copy_file(Fixture("avchd.mts"), dir / "cam.mts");
        fs::copy_file(Fixture("mpeg4.avi"), dir / "cam.avi");  // an earlier output
        const auto before = Checksums(dir.Path());
        std::vector<std::string> arguments = c.options;
        // `--out` names the folder that holds the source, and the source comes last. In the third
        // case, dir / "./clip.mp4" keeps its ./ component, so the tool has to recognise that
        // spelling as the same file.
        for (const std::string& argument : {std::string("--out"), dir.Path().string(), dir / c.source})
            arguments.push_back(argument);
        // `environment` goes to RunCli with the arguments. In the last case, ulimit -f caps the
        // size of files the run may write, so writing stops half-way and the status is 1.
        const CliResult run = RunCli(arguments, c.environment);
        EXPECT_EQ(run.status, c.status) << run.output;
        std::string message = c.message;
        // Only the first {DIR} is replaced; 5 is the length of "{DIR}".
        if (const size_t at = message.find("{DIR}"); at != std::string::npos)
            message.replace(at, 5, dir.Path().string());
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        // Compares the sets exactly, so a rewritten source or a replaced cam.avi shows up as an
        // extra name.
        EXPECT_EQ(Changes(before, Checksums(dir.Path())), c.changes) << run.output;
        // Each file that was written must also decode without errors.
        for (const std::string& name : c.changes)
            EXPECT_EQ(DecodeErrors(dir / name), "") << name;
    }
}
