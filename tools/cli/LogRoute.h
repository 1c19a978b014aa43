// The route of the engine's and the libraries' log lines to the display of a vantrel-cli run.
#pragma once

#include "ProgressDisplay.h"

#include "media/FFmpegLogger.h"

namespace vantrel::cli {

// Engine and library lines go above the bars, for as long as the display lives; without
// --verbose only warnings and errors, and not the failure texts that the run prints for each
// file anyway.
class TLogRoute {
public:
    TLogRoute(TProgressDisplay& display, bool verbose)
    {
        TFFLogger& logger = FFLogger();
        logger.SetTriggerEventInMainThread(false);
        logger.SetLogLevel(verbose ? llInfo : llWarning);
        logger.SetOnLog([&display, verbose](TFFBaseComponent*, uint32_t, TLogLevel level, const std::string& message) {
            if (!verbose && (level == llQuiet || level == llVerbose))
                return;
            std::string line = message;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (!line.empty())
                display.Message(line, true);
        });
    }
    ~TLogRoute() { FFLogger().SetOnLog(nullptr); }
    TLogRoute(const TLogRoute&) = delete;
    TLogRoute& operator=(const TLogRoute&) = delete;
};

}  // namespace vantrel::cli
