/*
 * Checks the logger that takes over the libraries' log callback: level mapping both ways, level
 * names, and its single instance. Library fragments are held per thread until a newline and carry
 * the first fragment's object prefix. Each message is cut at 2047 bytes, and messages above the
 * threshold are dropped before formatting. Delivery to the OnLog handler is serialised, can be run
 * in the main thread, and swallows what the handler throws after reporting it once. Tests that
 * unload libraries or change the level restore the set or level before they end.
 */
#include "support/LogCapture.h"

#include "base/Event.h"
#include "base/MainThread.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace vantrel;
using vantrel::test::LogCapture;

namespace {

// Counts item_name calls, which happen only when a message's prefix is built.
std::atomic<int> g_itemNameCalls{0};

const char* CountingItemName(void*)
{
    ++g_itemNameCalls;
    return "object";
}

// A minimal class: av_log reads an object's first field as its AVClass, and item_name supplies the
// name in the prefix.
const AVClass kObjectClass = [] {
    AVClass avClass{};
    avClass.class_name = "Object";
    avClass.item_name = CountingItemName;
    avClass.version = LIBAVUTIL_VERSION_INT;
    return avClass;
}();

// Something the libraries can log about: its first field is its class.
struct LoggingObject {
    const AVClass* avClass = &kObjectClass;
};

// The prefix the logger is expected to build: the item name, then the object's address as at least
// eight uppercase hex digits.
std::string PrefixOf(const LoggingObject& object)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[object @ %08llX]",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&object)));
    return prefix;
}

}  // namespace

TEST(FFLogger, LevelsConvertToAndFromTheLibrary)
{
    // llQuiet..llDebug are 0..7 and map to the library's steps of 8, starting at -8.
    const int toLibrary[] = {-8, 0, 8, 16, 24, 32, 40, 48};
    for (int level = llQuiet; level <= llDebug; ++level)
        EXPECT_EQ(LogLevelToLibrary(static_cast<TLogLevel>(level)), toLibrary[level]);

    // Going back, values below quiet or above debug are clamped to the ends. In between, -1 lands
    // on llPanic and 20 on llError.
    const struct {
        int library;
        TLogLevel level;
    } fromLibrary[] = {{-100, llQuiet}, {-8, llQuiet}, {-1, llPanic}, {0, llPanic}, {20, llError},
                       {32, llInfo},    {48, llDebug}, {56, llDebug}, {1000, llDebug}};
    for (const auto& c : fromLibrary)
        EXPECT_EQ(LogLevelFromLibrary(c.library), c.level) << c.library;
}

TEST(FFLogger, SetLogLevelByNameTakesNamesAndLibraryNumbers)
{
    const struct {
        const char* text;
        TLogLevel level;
    } cases[] = {{"Warning", llWarning}, {"QUIET", llQuiet}, {"verbose", llVerbose}, {"20", llError},
                 {"-100", llQuiet},      {"100", llDebug},   {"+32", llInfo}};
    // Names match in any letter case, and signed numbers are read as library levels, so "+32" is
    // llInfo.
    for (const auto& c : cases) {
        FFLogger().SetLogLevel(llPanic);
        FFLogger().SetLogLevelByName(c.text);
        EXPECT_EQ(FFLogger().LogLevel(), c.level) << c.text;
    }
    // Empty text, unknown names, stray characters and an out-of-range number all throw. Each keeps
    // the level set before, llFatal here, so any change would show.
    for (const char* bad : {"", "loud", "20x", " 20", "99999999999"}) {
        FFLogger().SetLogLevel(llFatal);
        EXPECT_THROW(FFLogger().SetLogLevelByName(bad), std::invalid_argument) << bad;
        EXPECT_EQ(FFLogger().LogLevel(), llFatal) << bad;
    }
    FFLogger().SetLogLevel(llInfo);
}

TEST(FFLogger, OnlyOneLoggerMayExist)
{
    TFFLogger& first = FFLogger();
    try {
        TFFLogger second;
        FAIL() << "a second logger was created";
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Allow creating only one instance of TFFLogger.");
    }
    EXPECT_EQ(&FFLogger(), &first);
}

TEST(FFLogger, LibraryFragmentsBecomeOneLineWithTheFirstPrefix)
{
    LogCapture capture;
    LoggingObject first, second;
    // The second fragment finishes the first one's line, which keeps the first object's prefix.
    // "\r\n" splits at the newline only, leaving "\r". "rest" waits until the lone newline flushes
    // it at warning level.
    av_log(&first, AV_LOG_INFO, "frame=%d ", 1);
    av_log(&second, AV_LOG_INFO, "fps=%d\n", 25);
    av_log(nullptr, AV_LOG_WARNING, "no prefix\r\nline two\nrest");
    av_log(nullptr, AV_LOG_WARNING, "\n");

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, PrefixOf(first) + "frame=1 fps=25");
    EXPECT_EQ(lines[0].level, llInfo);
    EXPECT_EQ(lines[0].threadId, static_cast<uint32_t>(gettid()));
    EXPECT_EQ(lines[1].text, "no prefix\r");
    EXPECT_EQ(lines[2].text, "line two");
    EXPECT_EQ(lines[3].text, "rest");
    EXPECT_EQ(lines[3].level, llWarning);
}

TEST(FFLogger, LongLibraryMessagesAreCutTo2047Bytes)
{
    LogCapture capture;
    const std::string longText(3000, 'x');
    // The first message alone is longer than the limit and is cut to 2047 bytes. The next message
    // is still added to the same pending line.
    av_log(nullptr, AV_LOG_ERROR, "%s", longText.c_str());
    av_log(nullptr, AV_LOG_ERROR, "|\n");
    ASSERT_EQ(capture.Texts(), std::vector<std::string>{std::string(2047, 'x') + "|"});
}

TEST(FFLogger, LibraryMessagesAboveTheThresholdAreDroppedBeforeFormatting)
{
    LogCapture capture(llWarning);
    LoggingObject object;
    g_itemNameCalls = 0;
    av_log(&object, AV_LOG_INFO, "dropped ");
    av_log(&object, AV_LOG_VERBOSE, "dropped too\n");
    // item_name was never called, so the dropped messages never reached formatting.
    EXPECT_EQ(g_itemNameCalls, 0);
    av_log(&object, AV_LOG_WARNING, "kept\n");
    EXPECT_EQ(g_itemNameCalls, 1);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{PrefixOf(object) + "kept"});
}

TEST(FFLogger, OwnMessagesPassByLevelAndVerbosePassesUnlessQuiet)
{
    // At an error threshold a verbose message still passes. At a quiet threshold only quiet
    // messages pass.
    const struct {
        TLogLevel threshold;
        TLogLevel message;
        bool delivered;
    } cases[] = {
        {llError, llVerbose, true}, {llError, llInfo, false},   {llError, llError, true},
        {llQuiet, llQuiet, true},   {llQuiet, llPanic, false},  {llQuiet, llVerbose, false},
        {llInfo, llDebug, false},   {llDebug, llDebug, true},
    };
    for (const auto& c : cases) {
        LogCapture capture(c.threshold);
        FFLogger().LogFormat(nullptr, c.message, "message %d", 7);
        EXPECT_EQ(capture.Texts().size(), c.delivered ? 1u : 0u)
            << "threshold " << c.threshold << ", message " << c.message;
    }
}

TEST(FFLogger, LevelSetBeforeInstallReachesTheLibraryAtInstall)
{
    FFLoader().UnloadMediaLibrary(mlAVUtil);
    // With LibAVUtil unloaded, the logger keeps its level to itself. The library level stays at
    // INFO until loading installs the logger and pushes AV_LOG_DEBUG.
    av_log_set_level(AV_LOG_INFO);
    FFLogger().SetLogLevel(llDebug);
    EXPECT_EQ(av_log_get_level(), AV_LOG_INFO);

    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    EXPECT_EQ(av_log_get_level(), AV_LOG_DEBUG);
    LogCapture capture(llDebug);
    av_log(nullptr, AV_LOG_DEBUG, "debug line\n");
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"debug line"});
}

TEST(FFLogger, InstallNeedsLibAVUtil)
{
    FFLoader().UnloadMediaLibrary(mlAVUtil);
    EXPECT_THROW(FFLogger().Install(), EAssertionFailed);
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
}

// Threads logging fragments at the same time each keep their own pending line, also when
// another thread logs for the first time between a thread's fragments.
TEST(FFLogger, ThreadsAssembleTheirOwnLines)
{
    LogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    // inHandler counts handler calls in progress. A nonzero count on entry means two deliveries
    // ran at once.
    std::atomic<int> inHandler{0};
    std::atomic<bool> overlapped{false};
    std::mutex linesMutex;
    std::map<uint32_t, std::vector<std::string>> byThread;
    FFLogger().SetOnLog([&](TFFBaseComponent*, uint32_t threadId, TLogLevel, const std::string& text) {
        if (inHandler.fetch_add(1) != 0)
            overlapped = true;
        // Yielding inside the handler widens the window in which an unserialised second delivery
        // would overlap.
        std::this_thread::yield();
        {
            std::lock_guard lock(linesMutex);
            byThread[threadId].push_back(text);
        }
        inHandler.fetch_sub(1);
    });

    std::barrier step(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                av_log(nullptr, AV_LOG_INFO, "thread %d ", t);
                step.arrive_and_wait();  // every thread holds a fragment now
                // Each completed line must join its own thread's pending fragment. Every thread's
                // lines must therefore read "thread N line i" in order.
                av_log(nullptr, AV_LOG_INFO, "line %d\n", i);
            }
        });
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(byThread.size(), static_cast<size_t>(kThreads));
    for (const auto& [id, texts] : byThread) {
        ASSERT_EQ(texts.size(), static_cast<size_t>(kLines));
        // The thread number is taken from the first line and must head every later line of that
        // thread.
        const std::string head = texts[0].substr(0, texts[0].find(" line"));
        for (int i = 0; i < kLines; ++i)
            ASSERT_EQ(texts[i], head + " line " + std::to_string(i));
    }
    EXPECT_FALSE(overlapped) << "deliveries must be serialised";
}

TEST(FFLogger, DeliveriesFromWorkersRunInTheMainThreadWhileItWaitsAndLogs)
{
    // The second argument asks for delivery in the main thread, the mode the next test calls
    // inMainThread.
    LogCapture capture(llInfo, true);
    const auto mainId = static_cast<uint32_t>(gettid());
    std::atomic<int> handledElsewhere{0};
    FFLogger().SetOnLog([&](TFFBaseComponent*, uint32_t, TLogLevel, const std::string& text) {
        if (static_cast<uint32_t>(gettid()) != mainId)
            ++handledElsewhere;
        // A handler that logs again must not wait for its own delivery.
        if (text == "nest")
            FFLogger().LogMessage(nullptr, llInfo, "nested");
    });

    constexpr int kWorkers = 3;
    std::atomic<int> running{kWorkers};
    TEvent allDone;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // Each worker's message is handed to the main thread. The handler there logs
                // "nested", which must be delivered without waiting on the delivery already
                // running.
                FFLogger().LogMessage(nullptr, llInfo, "nest");
                av_log(nullptr, AV_LOG_INFO, "library %d\n", i);
            }
            if (--running == 0)
                allDone.Set();
        });
    // The main thread logs as well while the workers wait for it to run their handlers.
    while (!allDone.IsSet()) {
        FFLogger().LogMessage(nullptr, llInfo, "main");
        // Running pending deliveries here keeps the workers moving while the main thread also
        // logs.
        CheckSynchronize(std::chrono::milliseconds(1));
    }
    WaitServingMainThread(allDone);
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(handledElsewhere, 0);
}

// Logging never throws into its caller, which may be library code: what the handler raised is
// logged once through the handler and dropped, in either delivery mode.
TEST(FFLogger, HandlerExceptionIsLoggedOnceAndDropped)
{
    for (const bool inMainThread : {false, true}) {
        // Runs once with delivery in the worker and once with delivery in the main thread.
        LogCapture capture(llInfo, inMainThread);
        std::vector<std::string> lines;
        FFLogger().SetOnLog([&](TFFBaseComponent*, uint32_t, TLogLevel level, const std::string& text) {
            EXPECT_TRUE(IsMainThread() || !inMainThread);
            lines.push_back(std::to_string(level) + " " + text);
            throw std::runtime_error("handler failed");
        });
        TEvent done;
        bool threw = false;
        std::thread worker([&] {
            try {
                FFLogger().LogMessage(nullptr, llWarning, "boom");
                av_log(nullptr, AV_LOG_WARNING, "library boom\n");
            } catch (...) {
                threw = true;
            }
            done.Set();
        });
        WaitServingMainThread(done);
        worker.join();
        // Lets any delivery still queued for the main thread run before the lines are compared.
        CheckSynchronize();
        EXPECT_FALSE(threw);
        // Level 4 is llWarning and 3 is llError. Each throw yields one error line through the same
        // handler, and that handler's own throw is then dropped.
        EXPECT_EQ(lines, (std::vector<std::string>{"4 boom", "3 Error occurs OnLog: handler failed", "4 library boom",
                                                   "3 Error occurs OnLog: handler failed"}))
            << "in main thread: " << inMainThread;
    }
}
