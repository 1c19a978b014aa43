// Messages in the name of one job.
#include "engine/JobLog.h"

#include <cstdarg>

namespace vantrel {

void TJobLog::Log(TLogLevel level, const std::string& message) const
{
    FFLogger().LogMessage(m_sender, level, message);
}

void TJobLog::LogF(TLogLevel level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    FFLogger().LogFormatV(m_sender, level, format, args);
    va_end(args);
}

}  // namespace vantrel
