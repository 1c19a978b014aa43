/*
 * Checks how output paths are formed and how clashes with existing files are settled.
 * OutputPathFor builds the planned path, and ResolveOutputName and NextFreeOutputName add a
 * "(New_n)" suffix before the last extension; WithoutNewSuffix strips such a suffix.
 * ChooseOutputName also refuses to pick the source file itself. Two tests use real files in a
 * folder under the test temp directory, removed before and after; the others pass a FileExists
 * callback, so the disk is not touched.
 */
#include "profiles/OutputNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace vantrel;

TEST(OutputNaming, RenamesPastExistingFilesOnDisk)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming";
    // Removed first, so files left by an earlier run cannot change which suffix numbers are free.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "clip.avi") << "x";
    std::ofstream(folder / "clip(New_1).avi") << "x";
    const std::string output = OutputPathFor(folder.string(), "/camera/clip.mts", ".avi");
    EXPECT_EQ(output, (folder / "clip.avi").string());
    // clip.avi and clip(New_1).avi both exist, so Rename counts on to New_2; Overwrite returns the
    // path unchanged although it exists.
    EXPECT_EQ(ResolveOutputName(output, IfOutputExists::Rename), (folder / "clip(New_2).avi").string());
    EXPECT_EQ(ResolveOutputName(output, IfOutputExists::Overwrite), output);
    const std::string fresh = (folder / "other.avi").string();
    EXPECT_EQ(ResolveOutputName(fresh, IfOutputExists::Rename), fresh);
    std::filesystem::remove_all(folder);
}

TEST(OutputNaming, RuleKeepsFolderAndExtension)
{
    // "/o.d" has a dot, yet only a dot in the last path part counts as an extension, so
    // "/o.d/name" gets the suffix at its end; for "a.b.mp4" only ".mp4" is the extension.
    const std::set<std::string> existing = {"/o.d/name", "/o.d/name(New_1)", "/o/a.b.mp4", "/o/x(New_1).avi"};
    const FileExists exists = [&](const std::string& p) { return existing.count(p) > 0; };
    EXPECT_EQ(NextFreeOutputName("/o.d/name", exists), "/o.d/name(New_2)");
    EXPECT_EQ(NextFreeOutputName("/o/a.b.mp4", exists), "/o/a.b(New_1).mp4");
    EXPECT_EQ(NextFreeOutputName("/o/x.avi", exists), "/o/x(New_2).avi");
}

TEST(OutputNaming, WithoutNewSuffix)
{
    // A suffix is stripped only where it ends the file name just before the extension and holds
    // one or more digits: "(New_12)" goes, while "(New_)" and "(New_x)" stay.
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
    // Only the last extension is replaced, and a name without a dot gets the new text appended;
    // the new text may carry more than an extension, as "_PAL.mpg" shows.
    EXPECT_EQ(ReplaceExtension("a.b.vob", ".avi"), "a.b.avi");
    EXPECT_EQ(ReplaceExtension("clip", ".avi"), "clip.avi");
    EXPECT_EQ(ReplaceExtension("clip.vob", "_PAL.mpg"), "clip_PAL.mpg");
    EXPECT_EQ(JoinPath("/out/", "a.avi"), "/out/a.avi");
    EXPECT_EQ(JoinPath("/out", "a.avi"), "/out/a.avi");
    // The batch path takes the source's base name and only the last extension of the earlier
    // output, so "/out/a.psp.mp4" gives ".mp4" and the ".psp" and "_PAL" parts are dropped.
    EXPECT_EQ(BatchOutputPath("/new", "/cam/b.mts", "/out/a.psp.mp4"), "/new/b.mp4");
    EXPECT_EQ(BatchOutputPath("/new", "/cam/b.mts", "/out/a_PAL.mpg"), "/new/b.mpg");
}

TEST(OutputNaming, TheSourceItselfIsNeverChosen)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "naming-source";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "cam");
    std::ofstream(folder / "clip.mp4") << "source";
    std::ofstream(folder / "clip(New_1).mp4") << "earlier";
    std::ofstream(folder / "other.mp4") << "earlier output";
    std::filesystem::create_symlink(folder / "clip.mp4", folder / "cam" / "link.mp4");
    const std::string source = (folder / "clip.mp4").string();
    const std::string renamed = (folder / "clip(New_2).mp4").string();
    // AvoidsSource is true when the planned path names the source file, which is recognised even
    // through a "." segment or a symlink. The name is then renamed past existing files whatever
    // the rule says; clip(New_1).mp4 exists, so New_2 is chosen.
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
    // The notice names the source and the path actually written.
    EXPECT_EQ(AvoidedSourceNotice(source, {renamed, true}),
              source + ": the output would replace the source itself, so it is written as " + renamed);
    std::filesystem::remove_all(folder);
}
