// TFFLogger: the process-wide log sink for the libraries' messages and our own.
//
// Every message of the engine, the probe and the player goes through FFLogger().LogMessage or
// LogFormat; the libraries' messages arrive through the callback that Install hooks into
// av_log. Lines are filtered by level and delivered through OnLog, in the main thread when
// TriggerEventInMainThread is set: a line logged in another thread is then posted to the main
// thread and the logging thread goes on (it may be inside library code, under the library's
// locks). Logging never throws: a handler's exception is logged once through the handler, as
// "Error occurs OnLog: " and its text, and dropped.
#pragma once

#include "media/Assertion.h"
#include "media/FFBaseComponent.h"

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

    // Only one logger may exist at a time: a second one fails with EAssertionFailed
    // "Allow creating only one instance of TFFLogger.".
    explicit TFFLogger(TFFBaseComponent* owner = nullptr);
    ~TFFLogger() override;

    TLogLevel LogLevel() const;
    void SetLogLevel(TLogLevel level);
    // Level names (any case) or a decimal library level; throws std::invalid_argument otherwise
    // and leaves the level unchanged.
    void SetLogLevelByName(const std::string& name);

    bool TriggerEventInMainThread() const;
    void SetTriggerEventInMainThread(bool value);

    // Assigning OnLog while other threads log is safe.
    void SetOnLog(TLogEvent handler);

    // Our own messages. `sender` is the object the message is about; it may be null. A message
    // passes when its level is at most LogLevel, and llVerbose passes at every level but llQuiet.
    // OnLog names the logger as its sender for every line.
    void LogMessage(const void* sender, TLogLevel level, const std::string& message);
    void LogFormat(const void* sender, TLogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void LogFormatV(const void* sender, TLogLevel level, const char* format, va_list args);

    // Hooks the libraries' log callback and applies LogLevel to them. libavutil must be loaded
    // (EAssertionFailed otherwise).
    void Install();

private:
    // Raises OnLog with one line (or posts it to the main thread), serialised with every other
    // delivery.
    void Deliver(uint32_t threadId, TLogLevel level, const std::string& message);
    // Applies LogLevel to the libraries, once libavutil is loaded.
    void Apply();

    struct Impl;
    std::shared_ptr<Impl> m_impl;  // shared with the lines posted to the main thread
};

// While it lives, holds back the library error messages of the thread that made it (a scope
// around one library call), so that the caller can report the library's reason once, inside
// its own message. With muteAll every library message of the thread is dropped (for trial
// calls whose failure is expected and harmless). Scopes nest; the innermost one holds.
class TLibraryErrorCapture {
public:
    explicit TLibraryErrorCapture(bool muteAll = false);
    ~TLibraryErrorCapture();
    TLibraryErrorCapture(const TLibraryErrorCapture&) = delete;
    TLibraryErrorCapture& operator=(const TLibraryErrorCapture&) = delete;

    // The held messages, each as "name: text", joined by "; "; empty when none came.
    const std::string& Text() const { return m_text; }
    // Logs the held messages after all (at llError), for a call that did not fail.
    void Release();

    // For the libraries' log callback: true when the calling thread's capture took the message.
    static bool Intercept(void* object, int level, const char* format, va_list args);

private:
    void Hold(const std::string& name, const std::string& message);

    bool m_muteAll;
    std::string m_text;
    TLibraryErrorCapture* m_outer;
};

// Gives the libraries' log back to their default callback (when libavutil is unloaded).
void UninstallLibraryLog();

// The single logger; created on first use when none exists.
TFFLogger& FFLogger();

}  // namespace vantrel
