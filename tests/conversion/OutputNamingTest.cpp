/*
 * Tests how conversion outputs are named: OutputPathFor builds a path from a folder, a source's
 * file name and a new extension, ResolveOutputName applies an IfOutputExists rule against the
 * disk, and NextFreeOutputName finds the first free "(New_n)" name through an injected existence
 * check. ChooseOutputName adds that the source file itself is never overwritten, and
 * TOutputNamePlan carries this across a run so no output lands on another output or on a
 * registered source. Tests that touch the disk build a folder under testing::TempDir(), clearing
 * it first so files left by an earlier run cannot shift which counter is free.
 */
#include "conversion/OutputNamePlan.h"
#include "conversion/OutputNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace vantrel;

TEST(OutputNaming, RenamesPastExistingFilesOnDisk)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Occupying both clip.avi and clip(New_1).avi makes Rename skip to New_2.
    std::ofstream(folder / "clip.avi") << "x";
    std::ofstream(folder / "clip(New_1).avi") << "x";
    // Only the source's file name is kept: its folder "/camera" is dropped and ".mts" becomes
    // ".avi". The disk is not consulted here, so the existing clip.avi is still returned.
    const std::string output = OutputPathFor(folder.string(), "/camera/clip.mts", ".avi");
    EXPECT_EQ(output, (folder / "clip.avi").string());
    EXPECT_EQ(ResolveOutputName(output, IfOutputExists::Rename), (folder / "clip(New_2).avi").string());
    EXPECT_EQ(ResolveOutputName(output, IfOutputExists::Overwrite), output);
    const std::string fresh = (folder / "other.avi").string();
    // A name that is free is returned under Rename without any suffix.
    EXPECT_EQ(ResolveOutputName(fresh, IfOutputExists::Rename), fresh);
    std::filesystem::remove_all(folder);
}

TEST(OutputNaming, RuleKeepsFolderAndExtension)
{
    // Paths treated as existing; nothing here is on disk.
    const std::set<std::string> existing = {"/o.d/name", "/o.d/name(New_1)", "/o/a.b.mp4", "/o/x(New_1).avi"};
    const FileExists exists = [&](const std::string& p) { return existing.count(p) > 0; };
    // The dot in the folder "/o.d" is not read as an extension, so the suffix goes at the end of
    // the extensionless name.
    EXPECT_EQ(NextFreeOutputName("/o.d/name", exists), "/o.d/name(New_2)");
    // Only the last extension is split off, so the stem is "a.b".
    EXPECT_EQ(NextFreeOutputName("/o/a.b.mp4", exists), "/o/a.b(New_1).mp4");
    // "/o/x.avi" itself is not in the set, yet New_1 is tried first and skipped, so the given path
    // is never returned as its own free name.
    EXPECT_EQ(NextFreeOutputName("/o/x.avi", exists), "/o/x(New_2).avi");
}

TEST(OutputNaming, WithoutNewSuffix)
{
    // Only "(New_" with one or more digits and ")" that closes the stem, right before the
    // extension or the end, is removed.
    const struct {
        const char* path;
        const char* stripped;
    } cases[] = {
        {"/out/clip(New_1).avi", "/out/clip.avi"},
        {"/out/clip(New_12)", "/out/clip"},
        {"/out/clip.avi", "/out/clip.avi"},
        // Only a renaming suffix goes: text in folders or mid-name stays.
        {"/out(New_1)/clip.avi", "/out(New_1)/clip.avi"},
        {"/out/my(New_3)take.avi", "/out/my(New_3)take.avi"},
        {"/out/clip(New_).avi", "/out/clip(New_).avi"},
        {"/out/clip(New_x).avi", "/out/clip(New_x).avi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutNewSuffix(c.path), c.stripped) << c.path;
}

TEST(OutputNaming, PathHelpers)
{
    EXPECT_EQ(FileNamePart("/a/b/c.mts"), "c.mts");
    EXPECT_EQ(FileNamePart("c.mts"), "c.mts");
    // Only the text after the last dot is replaced.
    EXPECT_EQ(ReplaceExtension("a.b.vob", ".avi"), "a.b.avi");
    EXPECT_EQ(ReplaceExtension("clip", ".avi"), "clip.avi");
    // The replacement may carry a name suffix: ".vob" gives way to "_PAL.mpg" whole.
    EXPECT_EQ(ReplaceExtension("clip.vob", "_PAL.mpg"), "clip_PAL.mpg");
    // A separator is added only when the folder lacks one.
    EXPECT_EQ(JoinPath("/out/", "a.avi"), "/out/a.avi");
    EXPECT_EQ(JoinPath("/out", "a.avi"), "/out/a.avi");
    // The folder comes from the first argument, the stem from the source, and only the last
    // extension of the earlier output: "a.psp.mp4" gives ".mp4".
    EXPECT_EQ(BatchOutputPath("/new", "/cam/b.mts", "/out/a.psp.mp4"), "/new/b.mp4");
    // The "_PAL" name suffix of the earlier output is not carried over; only ".mpg" is.
    EXPECT_EQ(BatchOutputPath("/new", "/cam/b.mts", "/out/a_PAL.mpg"), "/new/b.mpg");
}

TEST(OutputNaming, TheSourceItselfIsNeverChosen)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming-source";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "cam");
    std::ofstream(folder / "clip.mp4") << "source";
    // An earlier output holds New_1, so avoiding the source lands on New_2.
    std::ofstream(folder / "clip(New_1).mp4") << "earlier";
    std::ofstream(folder / "other.mp4") << "earlier output";
    // The link reaches clip.mp4 under another spelling, so source detection must compare files,
    // not text.
    std::filesystem::create_symlink(folder / "clip.mp4", folder / "cam" / "link.mp4");
    const std::string source = (folder / "clip.mp4").string();
    const std::string renamed = (folder / "clip(New_2).mp4").string();
    // Even under Overwrite a planned path that is the source is renamed, and the renamed path
    // keeps the planned spelling, "/./" included.
    const struct {
        std::string planned;
        std::string sourceFile;
        IfOutputExists rule;
        std::string path;
        bool avoidsSource;
    } cases[] = {
        {source, source, IfOutputExists::Overwrite, renamed, true},
        {source, source, IfOutputExists::Rename, renamed, true},
        {(folder / "." / "clip.mp4").string(), (folder / "cam" / "link.mp4").string(), IfOutputExists::Overwrite,
         (folder / "." / "clip(New_2).mp4").string(), true},
        // An earlier output that is not the source follows the rule.
        {(folder / "other.mp4").string(), source, IfOutputExists::Overwrite, (folder / "other.mp4").string(), false},
        {(folder / "other.mp4").string(), source, IfOutputExists::Rename, (folder / "other(New_1).mp4").string(), false},
        {(folder / "new.mp4").string(), source, IfOutputExists::Overwrite, (folder / "new.mp4").string(), false},
    };
    for (const auto& c : cases) {
        const TOutputChoice choice = ChooseOutputName(c.planned, c.sourceFile, c.rule);
        EXPECT_EQ(choice.Path, c.path) << c.planned;
        EXPECT_EQ(choice.AvoidsSource, c.avoidsSource) << c.planned;
    }
    // The brace list fills Path and then AvoidsSource.
    EXPECT_EQ(OutputChoiceNotice(source, {renamed, true}),
              source + ": the output would replace the source itself, so it is written as " + renamed);
    // With the third field set instead, the notice names another output of this run.
    EXPECT_EQ(OutputChoiceNotice(source, {renamed, false, true}),
              source + ": the output would replace another output of this run, so it is written as " + renamed);
    // A choice with no flag set yields no notice.
    EXPECT_EQ(OutputChoiceNotice(source, {renamed}), "");
    std::filesystem::remove_all(folder);
}

// Two cards both hold 00001.MTS: one run gives their outputs two names under either rule, and a
// name is the same name however it is spelled.
TEST(OutputNamePlan, EveryNameOfARunIsGivenOnce)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming-plan";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "out");
    // Through this directory link, link/00002.mp4 is the same file as out/00002.mp4.
    std::filesystem::create_directory_symlink(folder / "out", folder / "link");
    // This file exists before the run: Overwrite keeps its name, Rename moves past it without
    // counting it as a run output.
    std::ofstream(folder / "out" / "00002.mp4") << "there before the run";
    const std::string out = (folder / "out").string();
    const struct {
        IfOutputExists rule;
        std::string planned;
        std::string path;
        bool avoidsRunOutput;
    } steps[] = {
        {IfOutputExists::Overwrite, out + "/00001.mp4", out + "/00001.mp4", false},
        {IfOutputExists::Overwrite, out + "/00001.mp4", out + "/00001(New_1).mp4", true},
        {IfOutputExists::Overwrite, (folder / "link" / ".." / "out" / "00001.mp4").string(),
         (folder / "link" / ".." / "out" / "00001(New_2).mp4").string(), true},
        {IfOutputExists::Overwrite, out + "/00002.mp4", out + "/00002.mp4", false},
        {IfOutputExists::Overwrite, (folder / "link" / "00002.mp4").string(), (folder / "link" / "00002(New_1).mp4").string(),
         true},
        {IfOutputExists::Rename, out + "/00001.mp4", out + "/00001.mp4", false},
        {IfOutputExists::Rename, out + "/00001.mp4", out + "/00001(New_1).mp4", true},
        {IfOutputExists::Rename, out + "/00002.mp4", out + "/00002(New_1).mp4", false},
        {IfOutputExists::Rename, out + "/00002.mp4", out + "/00002(New_2).mp4", true},
    };
    // Reserve writes no files, so the Rename plan still gets out/00001.mp4 although the Overwrite
    // plan reserved it.
    TOutputNamePlan overwrite(IfOutputExists::Overwrite);
    TOutputNamePlan rename(IfOutputExists::Rename);
    for (const auto& step : steps) {
        TOutputNamePlan& plan = step.rule == IfOutputExists::Overwrite ? overwrite : rename;
        const TOutputChoice choice = plan.Reserve(step.planned, "/cards/a/00001.MTS");
        EXPECT_EQ(choice.Path, step.path) << step.planned;
        EXPECT_EQ(choice.AvoidsRunOutput, step.avoidsRunOutput) << step.planned;
        EXPECT_TRUE(plan.Given(step.path));
    }
    // Given reports only names actually reserved, not every possible "(New_n)" variant.
    EXPECT_FALSE(rename.Given(out + "/00001(New_2).mp4"));
    std::filesystem::remove_all(folder);
}

// A batch holds both clip.mts and clip.mp4: converting clip.mts to MP4 under "直接覆盖该文件" would
// replace the other source of the run, so it gets the "(New_n)" name and says why.
TEST(OutputNamePlan, NoOutputReplacesASourceOfTheRun)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming-sources";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string mts = (folder / "clip.mts").string();
    const std::string mp4 = (folder / "clip.mp4").string();
    std::ofstream(mts) << "a camera clip";
    std::ofstream(mp4) << "a phone clip";
    for (const IfOutputExists rule : {IfOutputExists::Overwrite, IfOutputExists::Rename}) {
        TOutputNamePlan plan(rule);
        plan.AddSource(mts);
        // Registered through "/./", yet a plan for clip.mp4 still counts as hitting this source.
        plan.AddSource((folder / "." / "clip.mp4").string());
        const TOutputChoice choice = plan.Reserve(mp4, mts);
        EXPECT_EQ(choice.Path, (folder / "clip(New_1).mp4").string());
        // Under Rename the existing clip.mp4 already forces New_1, so only Overwrite reports
        // avoiding a run source.
        EXPECT_EQ(choice.AvoidsRunSource, rule == IfOutputExists::Overwrite);
        if (rule == IfOutputExists::Overwrite) {
            EXPECT_EQ(OutputChoiceNotice(mts, choice),
                      mts + ": the output would replace another source of this run, so it is written as " + choice.Path);
        }
    }
    std::filesystem::remove_all(folder);
}
