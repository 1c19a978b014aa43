// Shared pieces of the option tests: a log recorder and failure-message checks.
#pragma once

#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "engine/FFmpeg.h"
#include "engine/JobTestSupport.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// MakeJob (JobTestSupport.h) loads the libraries before Reset, so the option-default holders exist.
namespace vantrel::test {

// Records every logged line while it exists (delivered in the logging thread); restores the level.
class LogRecorder {
public:
    struct Line {
        TLogLevel level;
        std::string text;
    };

    LogRecorder() : m_savedLevel(FFLogger().LogLevel())
    {
        // Loading the set hooks the logger into the libraries' log, for their messages too.
        EXPECT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
        FFLogger().SetTriggerEventInMainThread(false);
        FFLogger().SetLogLevel(llVerbose);
        FFLogger().SetOnLog([this](TFFBaseComponent*, uint32_t, TLogLevel level, const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({level, text});
        });
    }
    ~LogRecorder()
    {
        FFLogger().SetOnLog(nullptr);
        FFLogger().SetLogLevel(m_savedLevel);
    }

    std::vector<Line> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // True when a line at `level` contains `text`.
    bool Has(TLogLevel level, const std::string& text) const
    {
        const auto lines = Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const Line& line) {
            return line.level == level && line.text.find(text) != std::string::npos;
        });
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    TLogLevel m_savedLevel;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// The message of the FFmpegException that `action` raises, or "(no exception)".
template <typename Action>
std::string FailureOf(Action&& action)
{
    try {
        action();
    } catch (const FFmpegException& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace vantrel::test
