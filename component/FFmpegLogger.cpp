/*
 * Routes the libraries' av_log output and the program's own messages into one logger. Messages are
 * filtered by a level that is kept in step with the library's own level, and each line goes to the
 * OnLog handler, either directly or through SyncCall. A global pointer guarded by its own mutex
 * records the single live logger; FFLogger returns it or creates a static one. Settings sit under
 * one mutex, while a second, recursive mutex keeps deliveries from overlapping.
 */
#include "FFmpegLogger.h"

#include "base/MainThread.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <unistd.h>
#include <sys/syscall.h>

namespace vantrel {

// The levels are spaced by 8: llQuiet gives -8, llError 16, llInfo 32 and llDebug 48.
int LogLevelToLibrary(TLogLevel level) { return (static_cast<int>(level) - 1) * 8; }

TLogLevel LogLevelFromLibrary(int libraryLevel)
{
    // The division truncates and the result is then clamped: 32 gives llInfo, 40 llVerbose and -8
    // llQuiet, while 56 or more stays llDebug.
    return static_cast<TLogLevel>(std::clamp(libraryLevel / 8 + 1, 0, 7));
}

struct TFFLogger::Impl {
    // --- protected by mutex
    std::mutex mutex;
    TLogLevel level = llInfo;
    bool mainThread = true;
    TLogEvent onLog;
    // Serialises deliveries, from filling the event to the end of the handler.
    std::recursive_mutex delivery;
};

namespace {
TFFLogger* g_instance = nullptr;
std::mutex g_instanceMutex;

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void LibraryCallback(void* object, int level, const char* format, va_list args)
{
    // Drops whatever the library's own threshold rejects before doing any formatting.
    if (level > av_log_get_level())
        return;
    char prefix[256] = "";
    if (object) {
        // The object's first member is read as its AVClass pointer; that class's item_name and the
        // object's address form the prefix.
        const AVClass* avClass = *static_cast<AVClass**>(object);
        if (avClass)
            std::snprintf(prefix, sizeof prefix, "[%s @ %08lX]", avClass->item_name(object),
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
    }
    char message[2048] = {};
    std::vsnprintf(message, sizeof message, format, args);
    std::string line = std::string(prefix) + message;
    // Trailing newlines are stripped, since each library message is delivered as one line.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    FFLogger().LogMessage(nullptr, LogLevelFromLibrary(level), line);
}
}  // namespace

TFFLogger::TFFLogger(TFFBaseComponent* owner) : TFFBaseComponent(owner), m_impl(std::make_unique<Impl>())
{
    std::lock_guard lock(g_instanceMutex);
    // A second construction throws while another logger is registered; the static logger inside
    // FFLogger registers itself the same way.
    if (g_instance)
        throw std::logic_error("Allow creating only one instance of TFFLogger.");
    g_instance = this;
}

TFFLogger::~TFFLogger()
{
    std::lock_guard lock(g_instanceMutex);
    if (g_instance == this)
        g_instance = nullptr;
}

TLogLevel TFFLogger::LogLevel() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->level;
}

void TFFLogger::SetLogLevel(TLogLevel level)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->level = level;
    av_log_set_level(LogLevelToLibrary(level));
}

void TFFLogger::SetLogLevelByName(const std::string& name)
{
    // Only a decimal library level is parsed, so "24" becomes llWarning; text that std::stoi
    // cannot read throws.
    SetLogLevel(LogLevelFromLibrary(std::stoi(name)));
}

bool TFFLogger::TriggerEventInMainThread() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->mainThread;
}

void TFFLogger::SetTriggerEventInMainThread(bool value)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->mainThread = value;
}

void TFFLogger::SetOnLog(TLogEvent handler)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->onLog = std::move(handler);
}

void TFFLogger::LogMessage(const void*, TLogLevel level, const std::string& message)
{
    TLogEvent handler;
    bool mainThread;
    {
        std::lock_guard lock(m_impl->mutex);
        // llVerbose also passes whenever the level is not llQuiet, so at llInfo a verbose line is
        // delivered but a debug line is not.
        const bool passes = level <= m_impl->level || (level == llVerbose && m_impl->level != llQuiet);
        if (!m_impl->onLog || !passes)
            return;
        // The handler is copied so it runs without the settings mutex held, and a SetOnLog call
        // from another thread cannot change it mid-call.
        handler = m_impl->onLog;
        mainThread = m_impl->mainThread;
    }
    std::lock_guard delivery(m_impl->delivery);
    // The thread id is read in the logging thread before any SyncCall, so the handler sees the
    // thread that logged, not the main thread.
    const uint32_t threadId = CurrentThreadId();
    if (mainThread)
        SyncCall([&] { handler(this, threadId, level, message); });
    else
        handler(this, threadId, level, message);
}

void TFFLogger::LogFormatV(const void* sender, TLogLevel level, const char* format, va_list args)
{
    char message[2048];
    // Output longer than the buffer is cut to 2047 characters.
    std::vsnprintf(message, sizeof message, format, args);
    LogMessage(sender, level, message);
}

void TFFLogger::LogFormat(const void* sender, TLogLevel level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatV(sender, level, format, args);
    va_end(args);
}

void TFFLogger::Install()
{
    av_log_set_callback(LibraryCallback);
    av_log_set_level(LogLevelToLibrary(LogLevel()));
}

TFFLogger& FFLogger()
{
    {
        std::lock_guard lock(g_instanceMutex);
        if (g_instance)
            return *g_instance;
    }
    static TFFLogger logger;
    return logger;
}

}  // namespace vantrel
