// vantrel-cli's manifest actions: planning a batch into a manifest, converting one entry of it
// as a task, and reporting on its results. Each returns the process's exit status.
#pragma once

#include "CliArguments.h"

#include <atomic>

namespace vantrel::cli {

int PlanManifest(const TCliRequest& request);
// `interrupted` turns true on SIGINT or SIGTERM: the conversion is stopped and recorded so.
int RunManifestTask(const TCliRequest& request, const std::atomic<bool>& interrupted);
int ReportManifest(const TCliRequest& request);
int JoinManifest(const TCliRequest& request);

}  // namespace vantrel::cli
