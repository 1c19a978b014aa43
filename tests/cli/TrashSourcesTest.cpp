// --trash-sources: a source goes to the trash (freedesktop layout, under the test's own data home)
// only after its output passed the check; a broken source and one whose output fails the check
// stay where they were, unchanged.
#include "CliTestSupport.h"
#include "support/TrashContents.h"

#include "conversion/SourceTrash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

std::string Md5(const fs::path& file) { return RunCommand("md5sum < " + ShellQuote(file.string())); }

}  // namespace

TEST(CliTrashSources, OnlyAVerifiedSourceGoesToTheTrash)
{
    ScratchDir dir;
    const fs::path good = dir / "good clip.mp4";
    const fs::path broken = dir / "broken.mp4";
    const fs::path failsCheck = dir / "back.flv";  // its output lasts twice what the run read
    fs::copy_file(Fixture("small.mp4"), good);
    fs::copy_file(Fixture("truncated.mp4"), broken);
    fs::copy_file(Fixture("damaged/back.flv"), failsCheck);
    std::map<std::string, std::string> before;
    for (const fs::path& file : {good, broken, failsCheck})
        before[file.filename().string()] = Md5(file);

    const fs::path dataHome = dir / "data";
    const CliResult run = RunCli({"--trash-sources", "--out", dir / "out", good.string(),
                                  broken.string(), failsCheck.string()},
                                 "XDG_DATA_HOME=" + ShellQuote(dataHome.string()));
    EXPECT_EQ(run.status, 1) << run.output;

    const std::map<std::string, std::string> trashed = TrashContents(dataHome);
    ASSERT_EQ(trashed.size(), 1u) << run.output;
    EXPECT_EQ(trashed.begin()->first, "good clip.mp4");
    EXPECT_EQ(trashed.begin()->second, dir / "good%20clip.mp4");
    EXPECT_EQ(Md5(dataHome / "Trash/files/good clip.mp4"), before["good clip.mp4"]);
    EXPECT_FALSE(fs::exists(good));
    EXPECT_EQ(Md5(broken), before["broken.mp4"]);
    EXPECT_EQ(Md5(failsCheck), before["back.flv"]);
}

TEST(CliTrashSources, AnOutputThatIsTheSourceKeepsIt)
{
    ScratchDir dir;
    const fs::path file = dir / "same.mp4";
    fs::copy_file(Fixture("small.mp4"), file);
    fs::create_symlink(file, dir / "alias.mp4");
    for (const fs::path& output : {file, fs::path(dir / "alias.mp4")}) {
        const TTrashResult result = TrashVerifiedSource(file.string(), output.string());
        EXPECT_FALSE(result.Moved()) << output;
        EXPECT_TRUE(fs::exists(file));
    }
}
