// TJobLog: writes messages in the name of one job, for the objects that do the job's work.
#pragma once

#include "media/FFmpegLogger.h"

#include <string>

namespace vantrel {

class TJobLog {
public:
    // sender: the job, which the logger names as the messages' origin.
    explicit TJobLog(const void* sender) : m_sender(sender) {}

    void Log(TLogLevel level, const std::string& message) const;
    void LogF(TLogLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

private:
    const void* m_sender;
};

}  // namespace vantrel
