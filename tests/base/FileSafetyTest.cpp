// Whether two spellings name one file, and files that replace their final name only when complete.
#include "base/FileIdentity.h"
#include "base/PendingFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// A fresh folder made by mkdtemp under the system temporary folder, removed with all its contents
// when the object goes out of scope.
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "vantrel-base-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer it is given, so the pattern is passed
        // as writable data and the changed string becomes the path.
        m_path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
        // Owner rights on the folder are added back first, so remove_all can list and delete its
        // entries even if a test narrowed them.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_path);
    }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Binary mode writes the text byte for byte; the temporary stream is closed, and the file
// complete, when the statement ends.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts every entry directly in the folder, hidden ones included, so a leftover temporary file
// raises the count above 1.
size_t EntryCount(const fs::path& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

}  // namespace

TEST(FileIdentity, SpellingsOfOneFile)
{
    Folder dir;
    Write(dir / "clip.mts", "source");
    Write(dir / "other.mts", "source");
    // A symbolic link, a hard link and a sub folder give the other spellings of clip.mts that the
    // cases below compare.
    fs::create_symlink(dir / "clip.mts", dir.Path() / "link.mts");
    fs::create_hard_link(dir / "clip.mts", dir.Path() / "hard.mts");
    fs::create_directory(dir.Path() / "sub");
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {dir / "clip.mts", true},
        {dir / "./clip.mts", true},
        {dir / "sub/../clip.mts", true},
        {dir / "link.mts", true},
        {dir / "hard.mts", true},
        {dir / "other.mts", false},  // equal contents are not the same file
        {dir / "missing.mts", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(dir / "clip.mts", c.other), c.same) << c.other;
    EXPECT_FALSE(SameFile(dir / "missing.mts", dir / "missing.mts"));  // nothing is there to lose
}

TEST(PendingFile, ReplacesTheFinalNameOnlyOnCommit)
{
    Folder dir;
    const std::string final = dir / "out.mp4";
    Write(final, "earlier output");
    // Mode 0640 is owner read and write plus group read, the set the check after Commit expects
    // the new file to carry.
    chmod(final.c_str(), 0640);
    int error = -1;
    auto pending = TPendingFile::Create(final, error);
    ASSERT_TRUE(pending) << error;
    EXPECT_EQ(fs::path(pending->TempPath()).parent_path(), dir.Path());
    Write(pending->TempPath(), "new output");
    // Until Commit, writing to the temporary path leaves the final name's earlier contents in
    // place.
    EXPECT_EQ(Read(final), "earlier output");
    EXPECT_EQ(pending->Commit(), 0);
    EXPECT_EQ(Read(final), "new output");
    EXPECT_EQ(fs::status(final).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    pending.reset();
    // One entry once the object is gone: the committed out.mp4, with no temporary file beside it.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // Discarded (or dropped) without Commit: what was there stays, nothing else remains.
    for (bool discardFirst : {true, false}) {
        // Each pass writes part of a new pending file over the same final name, then either
        // discards it or only destroys the object.
        pending = TPendingFile::Create(final, error);
        ASSERT_TRUE(pending);
        Write(pending->TempPath(), "half");
        if (discardFirst)
            pending->Discard();
        pending.reset();
        EXPECT_EQ(Read(final), "new output");
        EXPECT_EQ(EntryCount(dir.Path()), 1u);
    }

    // The longest name the folder takes (255 bytes) is written too: the temporary name is short,
    // of fixed length and hidden.
    std::string longest;
    // Each 长 is three bytes in UTF-8, so 85 of them make the 255-byte name.
    for (int i = 0; i < 85; ++i)
        longest += "长";
    pending = TPendingFile::Create(dir / longest, error);
    ASSERT_TRUE(pending) << error;
    const std::string tempName = fs::path(pending->TempPath()).filename().string();
    EXPECT_EQ(tempName.size(), TPendingFile::TempNameLength);
    EXPECT_EQ(tempName.front(), '.');
    Write(pending->TempPath(), "long");
    EXPECT_EQ(pending->Commit(), 0);
    EXPECT_EQ(Read(dir / longest), "long");
}

TEST(PendingFile, TargetsItRefusesOrWritesThrough)
{
    Folder dir;
    Write(dir / "target.avi", "kept");
    fs::create_symlink(dir / "target.avi", dir.Path() / "link.avi");
    int error = 0;
    // Creating over a symbolic link is accepted, and the committed contents reach target.avi.
    auto pending = TPendingFile::Create(dir / "link.avi", error);
    ASSERT_TRUE(pending);
    Write(pending->TempPath(), "through the link");
    ASSERT_EQ(pending->Commit(), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.avi"));  // the link stays a link
    EXPECT_EQ(Read(dir / "target.avi"), "through the link");

    // Refused targets report through the error argument: a folder gives EISDIR, a final name whose
    // folder does not exist gives ENOENT, a file without write rights gives EACCES.
    fs::create_directory(dir.Path() / "folder.avi");
    EXPECT_FALSE(TPendingFile::Create(dir / "folder.avi", error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(TPendingFile::Create(dir / "missing/out.avi", error));
    EXPECT_EQ(error, ENOENT);
    if (geteuid() != 0) {  // root writes whatever it likes
        Write(dir / "readonly.avi", "read-only");
        chmod((dir / "readonly.avi").c_str(), 0444);
        EXPECT_FALSE(TPendingFile::Create(dir / "readonly.avi", error));
        EXPECT_EQ(error, EACCES);
    }
    // IsSpecialFile is true for a device such as /dev/null and false both for a regular file and
    // for a name that does not exist.
    EXPECT_TRUE(TPendingFile::IsSpecialFile("/dev/null"));
    EXPECT_FALSE(TPendingFile::IsSpecialFile(dir / "target.avi"));
    EXPECT_FALSE(TPendingFile::IsSpecialFile(dir / "missing.avi"));
}

// What a killed run left under a temporary name is removed; a file another writer still holds, a
// final name and a hidden file of another kind are not.
TEST(PendingFile, OnlyAbandonedTemporaryFilesAreRemoved)
{
    // A fixed folder under the test framework's temporary folder, emptied first so files from an
    // earlier run cannot change the count.
    const fs::path folder = fs::path(testing::TempDir()) / "pending-abandoned";
    fs::remove_all(folder);
    fs::create_directories(folder);
    int error = 0;
    // An uncommitted pending file that is still held: its temporary file must survive the
    // clean-up, and its Commit must still succeed afterwards.
    const std::unique_ptr<TPendingFile> writing = TPendingFile::Create((folder / "clip.mp4").string(), error);
    ASSERT_TRUE(writing) << error;
    std::ofstream(folder / ".vtAbandon1") << "left by a killed run";
    std::ofstream(folder / ".vtshort") << "not one of ours";
    std::ofstream(folder / "done.mp4") << "a finished output";

    // The return value is the number removed; 1 means only .vtAbandon1 went.
    EXPECT_EQ(TPendingFile::RemoveAbandoned(folder.string()), 1);
    EXPECT_FALSE(fs::exists(folder / ".vtAbandon1"));
    EXPECT_TRUE(fs::exists(writing->TempPath()));
    EXPECT_TRUE(fs::exists(folder / ".vtshort"));
    EXPECT_TRUE(fs::exists(folder / "done.mp4"));
    EXPECT_EQ(writing->Commit(), 0);
    EXPECT_TRUE(fs::exists(folder / "clip.mp4"));
    fs::remove_all(folder);
}
