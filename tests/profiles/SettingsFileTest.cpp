// The settings file: reading back what was written, keeping hand edits, never a half-written
// file, and the start-up and snapshot rules of its keys.
#include "profiles/SettingsFile.h"

#include "base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Reads the whole file as bytes, so CR LF line ends and a byte order mark are compared exactly; a
// missing file gives an empty string.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps "\r\n" exactly as written.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A temporary program folder, with HOME pointing into it so the default folders land there.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep each test's folder apart; the folder is removed first in
        // case a crashed run left it behind.
        m_root = fs::temp_directory_path() / ("vantrel-settings-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        fs::create_directories(m_root / "home");
        const char* home = std::getenv("HOME");
        m_oldHome = home ? home : "";
        // HOME is replaced for each test and set back in TearDown; a HOME that was unset comes
        // back as an empty value.
        setenv("HOME", (m_root / "home").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("HOME", m_oldHome.c_str(), 1);
        fs::remove_all(m_root);
    }
    fs::path IniPath() const { return m_root / "program" / "system.ini"; }
    fs::path Home() const { return m_root / "home"; }

    fs::path m_root;
    std::string m_oldHome;
};

TEST_F(SettingsFileTest, ValuesReadBackExactlyAsWritten)
{
    TIniFile ini(IniPath().string());
    // The fallback is returned while the file does not exist yet.
    EXPECT_EQ(ini.ReadString("OutPath", "OutPath", "Error"), "Error");  // no file yet
    const std::string values[] = {
        "/home/用户/视频 文件夹/快照", "  leading and trailing  ", "\"quoted\"", "a=b;c#d", "", "[not a section]",
    };
    // Each value is read through a new TIniFile on the same path, so it must have reached the
    // file. Blanks at both ends, quotes, "=", ";", "#" and a bracketed text all come back
    // unchanged.
    for (const std::string& value : values) {
        ini.WriteString("SnapShot", "Dir", value);
        EXPECT_EQ(TIniFile(IniPath().string()).ReadString("SnapShot", "Dir", "Error"), value);
    }
    // Section and key names match without regard to case; the value read is the last one written.
    EXPECT_EQ(ini.ReadString("snapshot", "dir", "Error"), "[not a section]");  // names ignore case
    // A value with a line break is refused with TIniWriteError, and the stored value stays as it
    // was.
    EXPECT_THROW(ini.WriteString("SnapShot", "Dir", "two\nlines"), TIniWriteError);
    EXPECT_EQ(ini.ReadString("SnapShot", "Dir", "Error"), "[not a section]");
}

TEST_F(SettingsFileTest, WritingAKeyKeepsEverythingElseOfAHandEditedFile)
{
    // Comments, blank lines, the unknown section and CR LF line ends must survive. Only the
    // written key's line is rewritten, as "OutPath=/new" without blanks, and a new key goes after
    // the section's last key, before its blank line. A new section is appended at the end in the
    // file's CR LF style.
    Write(IniPath(),
          "; my notes\r\n[OutPath]\r\n; where the videos go\r\nOutPath = /old\r\nExtra=1\r\n\r\n"
          "[Mine]\r\nkey=value\r\n");
    TIniFile ini(IniPath().string());
    ini.WriteString("OutPath", "OutPath", "/new");
    ini.WriteString("OutPath", "Added", "x");
    ini.WriteString("skin", "SetSkin", "skin18");
    EXPECT_EQ(Contents(IniPath()),
              "; my notes\r\n[OutPath]\r\n; where the videos go\r\nOutPath=/new\r\nExtra=1\r\nAdded=x\r\n\r\n"
              "[Mine]\r\nkey=value\r\n[skin]\r\nSetSkin=skin18\r\n");
}

TEST_F(SettingsFileTest, AByteOrderMarkFromAnEditorIsNoPartOfTheFirstLine)
{
    // The UTF-8 byte order mark is not read as part of "[OutPath]", and it is written back at the
    // start of the file.
    Write(IniPath(), "\xEF\xBB\xBF[OutPath]\r\nOutPath=/视频\r\n");
    TIniFile ini(IniPath().string());
    EXPECT_EQ(ini.ReadString("OutPath", "OutPath", "Error"), "/视频");
    ini.WriteString("OutPath", "OutPath", "/new");
    EXPECT_EQ(Contents(IniPath()), "\xEF\xBB\xBF[OutPath]\r\nOutPath=/new\r\n");
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheFileAsItWasAndNothingBeside)
{
    Write(IniPath(), "[OutPath]\nOutPath=/kept\n");
    TIniFile ini(IniPath().string());

    // A file-size limit makes the write of the new contents fail part-way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    // SIGXFSZ is ignored so that exceeding the 16-byte limit fails the write with an error instead
    // of killing the test; both the limit and the handler are restored before the checks.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    EXPECT_THROW(ini.WriteString("OutPath", "OutPath", std::string(200, 'x')), TIniWriteError);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    // The old contents are intact, and the folder holds only system.ini, so the failed write left
    // no other file beside it.
    EXPECT_EQ(Contents(IniPath()), "[OutPath]\nOutPath=/kept\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(IniPath().parent_path()), fs::directory_iterator()), 1);

    // A folder that cannot hold the file: the defined message names the file.
    TIniFile nowhere((IniPath() / "system.ini").string());  // system.ini is a file, not a folder
    try {
        nowhere.WriteString("OutPath", "OutPath", "/x");
        FAIL() << "the write succeeded";
    } catch (const TIniWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + (IniPath() / "system.ini").string());
    }
}

TEST_F(SettingsFileTest, StartupOutputFolderCreatesRepairsAndFallsBack)
{
    // The default output folder is Video_Directory under HOME, which SetUp pointed into m_root.
    const std::string defaultFolder = (Home() / "Video_Directory").string();
    std::string error;
    {
        // First start: the default folder is created and the file made with it.
        TSettingsFile settings(IniPath().string());
        EXPECT_EQ(settings.StartupOutputFolder(error), defaultFolder);
        EXPECT_TRUE(fs::is_directory(defaultFolder));
        // The new file holds just this one section and key, with LF line ends.
        EXPECT_EQ(Contents(IniPath()), "[OutPath]\nOutPath=" + defaultFolder + "\n");
    }
    {
        // A stored folder that was deleted is recreated and kept.
        const fs::path chosen = m_root / "输出" / "deep";
        TSettingsFile settings(IniPath().string());
        // SaveOutputFolder accepts only an existing folder, so the folder is created first; the
        // later remove_all makes StartupOutputFolder recreate it down to "deep".
        ASSERT_TRUE(EnsureFolder(chosen.string()));
        ASSERT_TRUE(settings.SaveOutputFolder(chosen.string()));
        fs::remove_all(m_root / "输出");
        EXPECT_EQ(settings.StartupOutputFolder(error), chosen.string());
        EXPECT_TRUE(fs::is_directory(chosen));
        EXPECT_FALSE(settings.SaveOutputFolder((m_root / "missing").string()));  // only existing ones
        EXPECT_EQ(settings.ConfiguredOutputFolder(), chosen.string());
    }
    {
        // A stored folder that cannot be created: the default is used and written.
        Write(m_root / "plainfile", "x");
        TSettingsFile settings(IniPath().string());
        // Written through Ini() directly, since SaveOutputFolder would refuse a path under a plain
        // file.
        settings.Ini().WriteString("OutPath", "OutPath", (m_root / "plainfile" / "sub").string());
        EXPECT_EQ(settings.StartupOutputFolder(error), defaultFolder);
        // The fallback is stored as well, replacing the bad path.
        EXPECT_EQ(settings.Ini().ReadString("OutPath", "OutPath", "Error"), defaultFolder);
    }
    {
        // A settings file that cannot be written: no folder, and the reason.
        TSettingsFile settings((m_root / "plainfile" / "system.ini").string());
        EXPECT_EQ(settings.StartupOutputFolder(error), "");
        EXPECT_EQ(error, "Unable to write to " + (m_root / "plainfile" / "system.ini").string());
    }
}

TEST_F(SettingsFileTest, SnapshotFolderAndPictureAreRepaired)
{
    TSettingsFile settings(IniPath().string());
    // The snapshot default is a subfolder of the output default, and SnapshotFolder recreates it
    // on each call if it is missing.
    const std::string defaultFolder = (Home() / "Video_Directory" / "快照").string();
    EXPECT_EQ(settings.SnapshotFolder(), defaultFolder);
    EXPECT_TRUE(fs::is_directory(defaultFolder));
    fs::remove_all(defaultFolder);
    EXPECT_EQ(settings.SnapshotFolder(), defaultFolder);  // recreated when used
    EXPECT_TRUE(fs::is_directory(defaultFolder));

    // Only the exact upper-case names JPG, PNG and GIF are kept. Lower case, an empty value,
    // "Error", an unknown name or a missing key all read as BMP, and BMP is then written back, as
    // the direct ReadString shows.
    struct Case {
        const char* stored;
        const char* read;
    } cases[] = {{nullptr, "BMP"}, {"JPG", "JPG"}, {"PNG", "PNG"}, {"GIF", "GIF"}, {"jpg", "BMP"}, {"", "BMP"},
                 {"Error", "BMP"}, {"TIFF", "BMP"}};
    for (const Case& c : cases) {
        // Each case starts without a file, so the previous case's value cannot carry over.
        fs::remove(IniPath());
        if (c.stored)
            settings.SaveSnapshotPicture(c.stored);
        EXPECT_EQ(settings.SnapshotPicture(), c.read) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(settings.Ini().ReadString("SnapShot", "Picture", "Error"), c.read);
    }
}

TEST_F(SettingsFileTest, UpdateAddressIsReadWithItsDefault)
{
    TSettingsFile settings(IniPath().string());
    // A missing key, an empty value and "Error" all give DefaultUpdateAddress; unlike the snapshot
    // picture, nothing is written back.
    const struct {
        const char* stored;
        std::string read;
    } cases[] = {{nullptr, std::string(DefaultUpdateAddress)},
                 {"", std::string(DefaultUpdateAddress)},
                 {"Error", std::string(DefaultUpdateAddress)},
                 {"http://127.0.0.1:8080/update.ini", "http://127.0.0.1:8080/update.ini"}};
    for (const auto& c : cases) {
        fs::remove(IniPath());
        if (c.stored)
            settings.Ini().WriteString("Update", "Address", c.stored);
        EXPECT_EQ(settings.UpdateAddress(), c.read) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(fs::exists(IniPath()), c.stored != nullptr);  // reading never writes
    }
}

TEST(SettingsFileLocation, BesideTheProgramWhenWritableElseUnderXdgConfig)
{
    // The test program's own folder is writable here, so the file sits beside it.
    const std::string path = SettingsFilePath();
    EXPECT_EQ(fs::path(path).filename(), "system.ini");
    // /proc/self/exe resolves to this test program, so the expected file sits in the program's own
    // folder.
    EXPECT_EQ(fs::path(path).parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(SettingsFileLocation, AnInstalledProgramFindsItsFilesUnderItsPrefixAndKeepsSettingsUnderXdg)
{
    // A build tree (bin/ holding skins/), an installation (<prefix>/bin with
    // <prefix>/share/vantrel), and a lone bin/ folder; all writable, as a root user's are.
    const fs::path root = fs::temp_directory_path() / ("vantrel-places-" + std::to_string(getpid()));
    fs::create_directories(root / "build/bin/skins");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/vantrel/skins");
    fs::create_directories(root / "lone/bin");
    const std::string config = (root / "config").string();
    // Points XDG_CONFIG_HOME under root so that the installed case's settings path can be checked;
    // it is unset afterwards, not restored.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // usr/bin has ../share/vantrel beside it, so it takes shipped files from there and keeps
    // settings under XDG_CONFIG_HOME/vantrel. build/bin, which holds skins, and lone/bin, which
    // holds nothing, use their own folder for both.
    const struct {
        const char* program;
        const char* shipped;
        const char* settings;
    } cases[] = {
        {"build/bin", "build/bin", "build/bin/system.ini"},
        {"usr/bin", "usr/share/vantrel", "config/vantrel/system.ini"},
        {"lone/bin", "lone/bin", "lone/bin/system.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string program = (root / c.program).string();
        EXPECT_EQ(ShippedFilesFolder(program), (root / c.shipped).string());
        EXPECT_EQ(SettingsFilePath(program), (root / c.settings).string());
    }
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
}

}  // namespace
