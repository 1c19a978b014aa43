// vantrel-cli --watch: a folder watched until Ctrl-C; the files that appear in it are converted
// once complete, each once per settings, also across restarts.
#pragma once

#include "CliArguments.h"
#include "ProgressDisplay.h"

#include "conversion/FFmpegVCL.h"

#include <atomic>
#include <string>

namespace vantrel::cli {

// Watches request.WatchFolder, converting into `outputFolder`; returns the exit status.
int WatchAndConvert(const TCliRequest& request, const std::string& outputFolder, TFFmpegVCL& component,
                    TProgressDisplay& display, const std::atomic<bool>& interrupted);

}  // namespace vantrel::cli
