// TFFLogger: the process-wide log sink for the libraries' messages and our own.
//
// Every message of the engine, the probe and the player goes through FFLogger().LogMessage or
// LogFormat; the libraries' messages arrive through the callback that Install hooks into
// av_log. Lines are filtered by level and delivered through OnLog, in the main thread when
// TriggerEventInMainThread is set.
#pragma once

#include "component/FFBaseComponent.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vantrel {

enum TLogLevel { llQuiet, llPanic, llFatal, llError, llWarning, llInfo, llVerbose, llDebug };

// (ordinal - 1) * 8: -8, 0, 8, ... 48.
int LogLevelToLibrary(TLogLevel level);
// (level div 8) + 1, clamped to llQuiet .. llDebug.
TLogLevel LogLevelFromLibrary(int libraryLevel);

class TFFLogger : public TFFBaseComponent {
public:
    using TLogEvent = std::function<void(TFFBaseComponent* sender, uint32_t threadId,
                                         TLogLevel level, const std::string& message)>;

    explicit TFFLogger(TFFBaseComponent* owner = nullptr);
    ~TFFLogger() override;

    TLogLevel LogLevel() const;
    void SetLogLevel(TLogLevel level);
    // Level names (any case) or a decimal library level; throws std::invalid_argument otherwise.
    void SetLogLevelByName(const std::string& name);

    bool TriggerEventInMainThread() const;
    void SetTriggerEventInMainThread(bool value);

    // Assigning OnLog while other threads log is safe.
    void SetOnLog(TLogEvent handler);

    // Our own messages. `sender` is the object the message is about; it may be null.
    void LogMessage(const void* sender, TLogLevel level, const std::string& message);
    void LogFormat(const void* sender, TLogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void LogFormatV(const void* sender, TLogLevel level, const char* format, va_list args);

    // Hooks the libraries' log callback and applies LogLevel to them.
    void Install();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The single logger; created on first use when none exists.
TFFLogger& FFLogger();

}  // namespace vantrel
