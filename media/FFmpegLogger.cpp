#include "media/FFmpegLogger.h"

#include "media/FFmpegLoader.h"
#include "media/LogList.h"
#include "base/Format.h"
#include "base/CBoundary.h"
#include "base/MainThread.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

namespace vantrel {

int LogLevelToLibrary(TLogLevel level) { return (static_cast<int>(level) - 1) * 8; }

TLogLevel LogLevelFromLibrary(int libraryLevel)
{
    return static_cast<TLogLevel>(std::clamp(libraryLevel / 8 + 1, 0, 7));
}

namespace {

constexpr size_t kLibraryMessageSize = 2048;  // longer library messages are cut to 2047 bytes

// Process-wide state of the logger unit: which logger is the instance, and the line
// accumulators of the libraries' messages.
struct LoggerUnit {
    // Library messages above this library level are dropped before they are formatted.
    std::atomic<int> libraryThreshold{AV_LOG_INFO};
    std::atomic<bool> callbackInstalled{false};

    TLogList lines;

    std::mutex creation;  // serialises the on-demand creation in FFLogger()
    // --- protected by mutex
    std::mutex mutex;
    TFFLogger* instance = nullptr;
    std::unique_ptr<TFFLogger> createdOnDemand;

    ~LoggerUnit()
    {
        // The libraries must not call into this unit once it is gone.
        if (callbackInstalled)
            av_log_set_callback(av_log_default_callback);
        std::unique_ptr<TFFLogger> logger;
        {
            std::lock_guard lock(mutex);
            logger = std::move(createdOnDemand);
        }
    }
};

LoggerUnit& Unit()
{
    static LoggerUnit unit;
    return unit;
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(gettid()); }

// "[name @ ADDRESS]" for a library object, empty without one. The address has at least 8
// upper-case hex digits (all of them on 64-bit systems).
std::string ObjectPrefix(void* object)
{
    if (!object)
        return {};
    const AVClass* avClass = *static_cast<AVClass**>(object);
    if (!avClass)
        return {};
    const char* name = avClass->item_name ? avClass->item_name(object) : av_default_item_name(object);
    char prefix[256];
    std::snprintf(prefix, sizeof prefix, "[%s @ %08llX]", name ? name : "",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
    return prefix;
}

// Parses the whole of `text` as a decimal integer, or throws std::invalid_argument.
int DecimalLevel(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return value;
}

// The innermost error capture of this thread, or null.
thread_local TLibraryErrorCapture* t_capture = nullptr;

// The name of a library object ("mp2" for an encoder's context), empty without one.
std::string ObjectName(void* object)
{
    const AVClass* avClass = object ? *static_cast<AVClass**>(object) : nullptr;
    if (!avClass)
        return {};
    const char* name = avClass->item_name ? avClass->item_name(object) : av_default_item_name(object);
    return name ? name : "";
}

// Deliveries nest when a handler logs: the nested one must not wait for the delivery lock that
// its own outer delivery holds.
thread_local int t_handlerDepth = 0;

struct HandlerDepth {
    HandlerDepth() { ++t_handlerDepth; }
    ~HandlerDepth() { --t_handlerDepth; }
};

}  // namespace

struct TFFLogger::Impl {
    // --- protected by mutex
    mutable std::mutex mutex;
    TLogLevel level = llInfo;
    bool mainThread = true;
    TLogEvent onLog;
    uint64_t handlerGeneration = 0;  // changes with every SetOnLog
    TFFBaseComponent* owner = nullptr;  // the sender of every line; null once the logger is gone

    // Serialises deliveries from their start to the end of the handler. A handler may wait for
    // the main thread while it holds it, so the main thread takes it serving its queue.
    std::mutex delivery;

    // Runs the handler; what it raises is logged once through it and dropped.
    static void CallHandler(const TLogEvent& handler, TFFBaseComponent* sender, uint32_t threadId, TLogLevel level,
                            const std::string& message) noexcept
    {
        HandlerDepth depth;
        GuardCallback([&] { handler(sender, threadId, level, message); },
                      [&](const std::exception_ptr& error) {
                          handler(sender, threadId, llError, "Error occurs OnLog: " + ExceptionText(error));
                      });
    }

    // One delivery, serialised with every other (a nested one runs inside its outer delivery).
    void Raise(const TLogEvent& handler, TFFBaseComponent* sender, uint32_t threadId, TLogLevel level,
               const std::string& message)
    {
        if (t_handlerDepth > 0) {
            CallHandler(handler, sender, threadId, level, message);
            return;
        }
        auto lock = LockServingMainThread(delivery);
        CallHandler(handler, sender, threadId, level, message);
    }

    // A line posted to the main thread; dropped when the handler was replaced meanwhile.
    void RaisePosted(uint64_t generation, uint32_t threadId, TLogLevel lineLevel, const std::string& message)
    {
        TLogEvent handler;
        TFFBaseComponent* sender;
        {
            std::lock_guard lock(mutex);
            if (!owner || generation != handlerGeneration)
                return;
            handler = onLog;
            sender = owner;
        }
        if (handler)
            Raise(handler, sender, threadId, lineLevel, message);
    }

    // Called by the libraries in whichever thread logs, possibly under their own locks: it
    // never waits for the main thread and nothing unwinds out of it.
    static void LibraryCallback(void* object, int level, const char* format, va_list args) noexcept
    {
        GuardCallback(
            [&] {
                LoggerUnit& unit = Unit();
                // A caller that reports the library's reason itself holds the thread's errors back.
                if (TLibraryErrorCapture::Intercept(object, level, format, args))
                    return;
                if (level > unit.libraryThreshold.load(std::memory_order_relaxed))
                    return;
                char message[kLibraryMessageSize] = {};
                std::vsnprintf(message, sizeof message, format, args);
                const uint32_t threadId = CurrentThreadId();
                for (const std::string& line : unit.lines.Append(threadId, ObjectPrefix(object), message))
                    FFLogger().Deliver(threadId, LogLevelFromLibrary(level), line);
            },
            [](const std::exception_ptr&) {});  // out of memory while formatting: the line is lost
    }
};

TFFLogger::TFFLogger(TFFBaseComponent* owner) : TFFBaseComponent(owner), m_impl(std::make_shared<Impl>())
{
    LoggerUnit& unit = Unit();
    std::lock_guard lock(unit.mutex);
    Assert(unit.instance == nullptr, "Allow creating only one instance of TFFLogger.");
    m_impl->level = LogLevelFromLibrary(unit.libraryThreshold);
    m_impl->owner = this;
    unit.instance = this;
}

TFFLogger::~TFFLogger()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->owner = nullptr;  // lines still queued for the main thread are dropped
    }
    LoggerUnit& unit = Unit();
    std::lock_guard lock(unit.mutex);
    if (unit.instance == this)
        unit.instance = nullptr;
}

TLogLevel TFFLogger::LogLevel() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->level;
}

void TFFLogger::SetLogLevel(TLogLevel level)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->level == level)
            return;
        m_impl->level = level;
    }
    Apply();
}

void TFFLogger::Apply()
{
    if (!FFLoader().MediaLibraryLoaded(mlAVUtil))
        return;
    const int libraryLevel = LogLevelToLibrary(LogLevel());
    Unit().libraryThreshold = libraryLevel;
    av_log_set_level(libraryLevel);
}

void TFFLogger::SetLogLevelByName(const std::string& name)
{
    static const char* const kNames[] = {"quiet", "panic", "fatal", "error", "warning", "info", "verbose", "debug"};
    for (int level = llQuiet; level <= llDebug; ++level)
        if (strcasecmp(name.c_str(), kNames[level]) == 0) {
            SetLogLevel(static_cast<TLogLevel>(level));
            return;
        }
    SetLogLevel(LogLevelFromLibrary(DecimalLevel(name)));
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
    ++m_impl->handlerGeneration;
}

void TFFLogger::Deliver(uint32_t threadId, TLogLevel level, const std::string& message)
{
    TLogEvent handler;
    bool inMainThread;
    uint64_t generation;
    {
        std::lock_guard lock(m_impl->mutex);
        handler = m_impl->onLog;
        inMainThread = m_impl->mainThread;
        generation = m_impl->handlerGeneration;
    }
    if (!handler)
        return;
    if (inMainThread && !IsMainThread()) {
        // A log line is information only: the logging thread goes on, the main thread delivers
        // the lines in the order they were posted.
        PostCall([impl = m_impl, generation, threadId, level, message] {
            impl->RaisePosted(generation, threadId, level, message);
        });
        return;
    }
    m_impl->Raise(handler, this, threadId, level, message);
}

void TFFLogger::LogMessage(const void*, TLogLevel level, const std::string& message)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->onLog)
            return;
        const bool passes = level <= m_impl->level || (level == llVerbose && m_impl->level != llQuiet);
        if (!passes)
            return;
    }
    Deliver(CurrentThreadId(), level, message);
}

void TFFLogger::LogFormatV(const void* sender, TLogLevel level, const char* format, va_list args)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->onLog)
            return;
    }
    LogMessage(sender, level, FormatV(format, args));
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
    Assert(FFLoader().MediaLibraryLoaded(mlAVUtil), "Install needs libavutil loaded.");
    av_log_set_callback(&Impl::LibraryCallback);
    Unit().callbackInstalled = true;
    // Apply even when LogLevel still equals the library's level: it may have been set before.
    Apply();
}

TLibraryErrorCapture::TLibraryErrorCapture(bool muteAll) : m_muteAll(muteAll), m_outer(t_capture)
{
    t_capture = this;
}

TLibraryErrorCapture::~TLibraryErrorCapture() { t_capture = m_outer; }

bool TLibraryErrorCapture::Intercept(void* object, int level, const char* format, va_list args)
{
    TLibraryErrorCapture* capture = t_capture;
    if (!capture)
        return false;
    if (capture->m_muteAll)
        return true;
    if (level > AV_LOG_ERROR)
        return false;
    char message[kLibraryMessageSize] = {};
    std::vsnprintf(message, sizeof message, format, args);
    capture->Hold(ObjectName(object), message);
    return true;
}

void TLibraryErrorCapture::Hold(const std::string& name, const std::string& message)
{
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return;
    if (!m_text.empty())
        m_text += "; ";
    m_text += name.empty() ? text : name + ": " + text;
}

void TLibraryErrorCapture::Release()
{
    if (!m_text.empty())
        FFLogger().LogMessage(nullptr, llError, m_text);
    m_text.clear();
}

void UninstallLibraryLog()
{
    LoggerUnit& unit = Unit();
    if (unit.callbackInstalled.exchange(false))
        av_log_set_callback(av_log_default_callback);
}

TFFLogger& FFLogger()
{
    LoggerUnit& unit = Unit();
    std::lock_guard creation(unit.creation);
    {
        std::lock_guard lock(unit.mutex);
        if (unit.instance)
            return *unit.instance;
    }
    auto logger = std::make_unique<TFFLogger>();
    std::lock_guard lock(unit.mutex);
    unit.createdOnDemand = std::move(logger);
    return *unit.createdOnDemand;
}

}  // namespace vantrel
