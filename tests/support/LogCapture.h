// LogCapture: collects the logger's deliveries in a test, and restores the logger afterwards.
#pragma once

#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"

#include <mutex>
#include <string>
#include <vector>

namespace vantrel::test {

struct LoggedLine {
    uint32_t threadId;
    TLogLevel level;
    std::string text;
};

class LogCapture {
public:
    // The callback appends under m_mutex because, with inMainThread false, deliveries can come
    // from the logging threads while the test reads Lines(); each delivery below `level` is not
    // recorded.
    explicit LogCapture(TLogLevel level = llInfo, bool inMainThread = false)
    {
        FFLoader().LoadLibrarySet(FFmpegLibrarySet);
        FFLogger().SetLogLevel(level);
        FFLogger().SetTriggerEventInMainThread(inMainThread);
        FFLogger().SetOnLog([this](TFFBaseComponent*, uint32_t threadId, TLogLevel lineLevel,
                                   const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({threadId, lineLevel, text});
        });
    }
    // Clears the callback first so that no later delivery reaches this object once it is gone;
    // delivery and level go back to main thread and llInfo whatever the constructor set.
    ~LogCapture()
    {
        FFLogger().SetOnLog(nullptr);
        FFLogger().SetTriggerEventInMainThread(true);
        FFLogger().SetLogLevel(llInfo);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy taken under the lock, so callers iterate without blocking logging.
    std::vector<LoggedLine> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // How many lines contain the text.
    int Count(const std::string& text) const
    {
        int count = 0;
        // Counts matching lines, not occurrences: a line holding the text twice counts once.
        for (const LoggedLine& line : Lines())
            count += line.text.find(text) != std::string::npos;
        return count;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const LoggedLine& line : Lines())
            texts.push_back(line.text);
        return texts;
    }

private:
    // --- protected by m_mutex
    mutable std::mutex m_mutex;
    std::vector<LoggedLine> m_lines;
};

}  // namespace vantrel::test
