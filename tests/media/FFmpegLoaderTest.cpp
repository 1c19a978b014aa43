/*
 * Checks that the FFmpeg library set loads and answers per library, and that a set which cannot
 * fully load is undone. It also checks that loading installs the library logger only when the set
 * was not loaded before and hooking is on. All tests share the global loader, so each one that
 * unloads or fails reloads FFmpegLibrarySet before it ends.
 */
#include "support/LogCapture.h"

#include "media/Assertion.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>


using namespace vantrel;
using vantrel::test::LogCapture;

TEST(FFmpegLoader, ComponentSetLoadsAndAnswersPerLibrary)
{
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet)) << FFLoader().LastErrorText();
    EXPECT_TRUE(FFmpegLibrariesLoaded());
    for (TMediaLibrary library : {mlAVCodec, mlAVFilter, mlAVFormat, mlAVUtil, mlSWScale, mlMSVCRT})
        EXPECT_TRUE(FFLoader().MediaLibraryLoaded(library)) << TFFmpegLoader::DllName(library);
    EXPECT_FALSE(FFLoader().MediaLibraryLoaded(mlAVDevice));
    // The name carries the major version of the headers this test was built with. mlMSVCRT maps to
    // the C library.
    EXPECT_EQ(TFFmpegLoader::DllName(mlAVCodec), "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR));
    EXPECT_EQ(TFFmpegLoader::DllName(mlMSVCRT), "libc.so.6");
}

// This test program does not link SDL, so the player's set cannot load here.
TEST(FFmpegLoader, PlayerSetFailsForSDLAndLeavesNoneOfItsLibrariesLoaded)
{
    EXPECT_FALSE(FFLoader().LoadLibrarySet(PlayerLibrarySet));
    EXPECT_EQ(FFLoader().LastErrorText().rfind("Load library libSDL2-2.0.so.0 error: ", 0), 0u)
        << FFLoader().LastErrorText();
    // The failed load leaves none of the set's libraries loaded, including those it shares with
    // the FFmpeg set.
    EXPECT_FALSE(FFmpegLibrariesLoaded());
    for (TMediaLibrary library : {mlAVCodec, mlAVFilter, mlAVFormat, mlAVUtil, mlSWScale, mlMSVCRT, mlSDL})
        EXPECT_FALSE(FFLoader().MediaLibraryLoaded(library)) << TFFmpegLoader::DllName(library);
    EXPECT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
}

TEST(FFmpegLoader, LoadingALoadedSetRunsTheAfterLoadStepsOnlyOnce)
{
    LogCapture capture;
    // The set is already loaded here, so loading it again must not install the logger. This
    // default callback therefore keeps sending messages to stderr.
    av_log_set_callback(av_log_default_callback);  // would be undone by a second Install
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    av_log(nullptr, AV_LOG_ERROR, "to stderr\n");
    EXPECT_TRUE(capture.Texts().empty());

    // After a full unload, the next load installs the logger, and the capture sees the message
    // without its trailing newline.
    FFLoader().UnloadLibrarySet(FFmpegLibrarySet);
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    av_log(nullptr, AV_LOG_ERROR, "to the logger\n");
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"to the logger"});
}

TEST(FFmpegLoader, WithoutHookLogTheLoggerIsNotInstalled)
{
    LogCapture capture;
    FFLoader().UnloadLibrarySet(FFmpegLibrarySet);
    FFLoader().SetHookLog(false);
    const bool loaded = FFLoader().LoadLibrarySet(FFmpegLibrarySet);
    // Hooking is turned back on before the assertion, so a failure cannot leave it off for later
    // tests.
    FFLoader().SetHookLog(true);
    ASSERT_TRUE(loaded);
    av_log(nullptr, AV_LOG_ERROR, "to stderr\n");
    EXPECT_TRUE(capture.Texts().empty());
    FFLoader().UnloadLibrarySet(FFmpegLibrarySet);
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
}

TEST(FFmpegLoader, EmptySetsAreRejected)
{
    EXPECT_THROW(FFLoader().LoadLibrarySet(0), EAssertionFailed);
    EXPECT_THROW(FFLoader().LibrarySetLoaded(0), EAssertionFailed);
    EXPECT_THROW(FFLoader().UnloadLibrarySet(0), EAssertionFailed);
}
