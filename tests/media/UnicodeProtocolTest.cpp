// The "unicode" protocol: which names need it, and files read and written through it.
#include "media/AVProbe.h"
#include "media/FFmpegLoader.h"
#include "media/UnicodeProtocol.h"
#include "engine/FFmpeg.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vantrel;
using namespace vantrel::test;

TEST(UnicodeProtocol, WhichNamesBecomeURLs)
{
    // The bytes \xff and \xfe never occur in UTF-8, so this name is not valid text.
    const std::string invalid = "clip\xff\xfe.mts";
    // Valid names, including Chinese ones and URLs, pass unchanged. A name that already starts
    // with "unicode:utf8:" is not wrapped again, but a colon in front of invalid bytes still needs
    // the URL.
    const struct {
        std::string name;
        bool needs;
    } cases[] = {
        {"/home/a/clip.mts", false},      {"/home/a/测试 视频.mts", false}, {invalid, true},
        {"udp://127.0.0.1:1234", false},   {"http://example/x", false},     {"unicode:utf8:" + invalid, false},
        {"C:" + invalid, true},            {":" + invalid, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsUnicodeURL(c.name), c.needs) << c.name;
        const std::string url = FileNameToURL(c.name);
        EXPECT_EQ(url, c.needs ? "unicode:utf8:" + c.name : c.name);
        // "unicode:utf8:" is 13 characters, so converting back from an already prefixed name gives
        // the bare name.
        EXPECT_EQ(FileNameFromURL(url), c.name.rfind("unicode:utf8:", 0) == 0 ? c.name.substr(13) : c.name);
    }
    EXPECT_EQ(FileNameFromURL("unicode:utf8:"), "unicode:utf8:");  // nothing after the prefix: plain text
}

TEST(UnicodeProtocol, RegisteredOnceHoweverOftenTheLibrariesLoad)
{
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    RegisterUnicodeProtocol();
    FFLoader().UnloadLibrarySet(FFmpegLibrarySet);
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    // After load, register, unload and load again, the protocol list holds the name exactly once.
    EXPECT_EQ(RegisteredProtocols(), std::vector<std::string>{"unicode"});
}

TEST(UnicodeProtocol, FilesWithNamesThatAreNotTextAreConvertedAndProbed)
{
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    ScratchDir dir;
    const std::string input = dir / "source\xff.mp4";
    const std::string output = dir / "result\xfe.mkv";
    std::filesystem::copy_file(Fixture("small.mp4"), input);
    // A longer file already there is replaced, not overwritten in place.
    std::ofstream(output, std::ios::binary) << std::string(4 << 20, 'x');

    TCustomFFmpeg job(4);
    job.Reset();
    ASSERT_TRUE(job.OpenInput(input)) << job.LastError();
    job.SetOption("vcodec", "copy");
    job.SetOption("acodec", "copy");
    // OpenOutput returns a positive value on success.
    ASSERT_GT(job.OpenOutput(output, false), 0) << job.LastError();
    job.Start(false);
    ASSERT_FALSE(job.ErrorFlag()) << job.ErrorMessage();
    // 4u << 20 is 4,194,304 bytes, the filler's size, and the copied 5 s clip must come out
    // smaller than that.
    EXPECT_LT(std::filesystem::file_size(output), 4u << 20);
    EXPECT_NEAR(Probe(output).duration, 5.0, 0.05);

    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrorText();
    // FileName reports the name as it was given, not in URL form.
    EXPECT_EQ(probe.FileName(), output);

    // The URL form is accepted anywhere a name is, and a missing input says so.
    TCustomFFmpeg second(4);
    second.Reset();
    EXPECT_TRUE(second.OpenInput("unicode:utf8:" + output)) << second.LastError();
    const std::string missing = "unicode:utf8:" + (dir / "missing\xff.mp4");
    EXPECT_FALSE(second.OpenInput(missing));
    // The error text names the input exactly as passed, prefix included.
    EXPECT_EQ(second.LastError(), missing + ": No such file or directory");
}
