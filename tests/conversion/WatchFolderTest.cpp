/*
 * Tests how TWatchFolder decides which files in a folder are ready to convert, and how it
 * remembers finished ones across restarts. Each case works in a fresh temporary root and drives
 * the watcher through its clock: the first Ready call sees the files, and later calls with larger
 * times hand out files whose size has not changed for kSettle. MarkConverted writes the record
 * file, which is kept per settings string. A new watcher on the same record skips files that are
 * already recorded unless the file or the settings string differs.
 */
#include "conversion/WatchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// The settle time, in the same units as the times given to Ready; every case counts from a first
// Ready(0).
constexpr int64_t kSettle = 3000;

class WatchFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // TempDir can be shared between runs, so anything left over is removed first; an old
        // record.tsv would otherwise mark files as already converted.
        m_root = fs::path(testing::TempDir()) / "watch_folder_test";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "in");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // In("") is the watched folder itself; the other names are files inside it.
    std::string In(const std::string& name) const { return (m_root / "in" / name).string(); }
    std::string Record() const { return (m_root / "state" / "record.tsv").string(); }
    // Creates the file if it is missing and grows it otherwise; the temporary stream flushes and
    // closes at the end of the statement, so the next Ready sees the new size.
    static void Append(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::app | std::ios::binary) << bytes;
    }
    static std::vector<std::string> Paths(const std::vector<TWatchedFile>& files)
    {
        std::vector<std::string> paths;
        for (const TWatchedFile& file : files)
            paths.push_back(file.Path);
        return paths;
    }

    fs::path m_root;
};

}  // namespace

TEST_F(WatchFolderTest, AFileIsHandedOutOnceWhenItHasStoppedGrowing)
{
    TWatchFolder watch(In(""), Record(), "format 500", kSettle);
    Append(In("clip.mts"), "first part");
    // The first scan only notes the size of the file; nothing can have settled yet.
    EXPECT_TRUE(watch.Ready(0).empty());
    // Still being copied: it grows before the settle time has passed.
    Append(In("clip.mts"), " second part");
    // At 2000 the size has changed, so the settle time restarts from there: 4999 is still short of
    // 2000 + 3000, and 5000 reaches it.
    EXPECT_TRUE(watch.Ready(2000).empty());
    EXPECT_TRUE(watch.Ready(4999).empty());
    EXPECT_EQ(Paths(watch.Ready(5000)), std::vector<std::string>{In("clip.mts")});
    // Each file is handed out once for a given size, however often Ready is called.
    EXPECT_TRUE(watch.Ready(9000).empty());
    // Replaced by another file of that name: handed out again once it settles.
    Append(In("clip.mts"), " more");
    // The file grows at 10000, so it settles at 10000 + 3000 = 13000 and is handed out again.
    EXPECT_TRUE(watch.Ready(10000).empty());
    EXPECT_EQ(Paths(watch.Ready(13000)), std::vector<std::string>{In("clip.mts")});
}

TEST_F(WatchFolderTest, HiddenPartialEmptyFilesAndSubfoldersAreLeftOut)
{
    for (const char* name : {".vtabcdefgh", "movie.mp4.part", "video.crdownload", "notes.txt~"})
        Append(In(name), "data");
    std::ofstream(In("empty.mp4")).close();
    fs::create_directories(In("sub"));
    Append(In("sub/inner.mp4"), "data");
    Append(In("b.mp4"), "data");
    Append(In("a.mp4"), "data");
    TWatchFolder watch(In(""), Record(), "format 500", kSettle);
    watch.Ready(0);
    // Only the two plain, non-empty top-level files pass; a.mp4 comes first even though b.mp4 was
    // written first, so the list is in path order.
    EXPECT_EQ(Paths(watch.Ready(kSettle)), (std::vector<std::string>{In("a.mp4"), In("b.mp4")}));
}

TEST_F(WatchFolderTest, ARestartConvertsNothingTwiceUnlessTheSettingsOrTheFileChanged)
{
    // A tab and a newline inside the name check that paths survive the tab-separated record.
    const std::string odd = In("tab\tand\nline.mp4");
    Append(In("clip.mp4"), "data");
    Append(odd, "data");
    {
        TWatchFolder watch(In(""), Record(), "format 500", kSettle);
        watch.Ready(0);
        const std::vector<TWatchedFile> ready = watch.Ready(kSettle);
        ASSERT_EQ(ready.size(), 2u);
        std::string error;
        for (const TWatchedFile& file : ready)
            ASSERT_TRUE(watch.MarkConverted(file, file.Path + ".out.avi", error)) << error;
    }
    // The outputs land in the watched folder: they are not sources.
    Append(In("clip.mp4.out.avi"), "output");
    {
        TWatchFolder again(In(""), Record(), "format 500", kSettle);
        again.Ready(0);
        // Both sources are recorded under "format 500", and the new output file is not handed out
        // either.
        EXPECT_TRUE(again.Ready(kSettle).empty());
    }
    {
        TWatchFolder otherSettings(In(""), Record(), "format 501", kSettle);
        otherSettings.Ready(0);
        // A different settings string finds no record for these files, so both are handed out
        // again.
        EXPECT_EQ(otherSettings.Ready(kSettle).size(), 2u);
    }
    Append(In("clip.mp4"), "changed");
    TWatchFolder changed(In(""), Record(), "format 500", kSettle);
    changed.Ready(0);
    // Only the file whose contents changed is handed out again; the other one still matches its
    // record.
    EXPECT_EQ(Paths(changed.Ready(kSettle)), std::vector<std::string>{In("clip.mp4")});
}

TEST_F(WatchFolderTest, AnUnwritableRecordIsReported)
{
    fs::create_directories(m_root / "state");
    // A plain file named blocker stands where the record's folder would be, so the record cannot
    // be created.
    std::ofstream((m_root / "state" / "blocker").string()) << "x";
    TWatchFolder watch(In(""), (m_root / "state" / "blocker" / "record.tsv").string(), "format 500", kSettle);
    Append(In("clip.mp4"), "data");
    watch.Ready(0);
    const std::vector<TWatchedFile> ready = watch.Ready(kSettle);
    ASSERT_EQ(ready.size(), 1u);
    std::string error;
    EXPECT_FALSE(watch.MarkConverted(ready.front(), "/out/clip.avi", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // Not handed out again in this session all the same.
    EXPECT_TRUE(watch.Ready(2 * kSettle).empty());
}
