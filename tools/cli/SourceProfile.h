// A source file made ready for a job: refused early when it is no file or no media the libraries
// read, then the request's profile confirmed for it; and the confirmed settings as texts.
#pragma once

#include "CliArguments.h"

#include "conversion/FFmpegVCL.h"
#include "profiles/OutputSettings.h"

#include <map>
#include <optional>
#include <string>

namespace vantrel::cli {

struct TPreparedSource {
    std::optional<TOutputSettings> Settings;
    std::string Error;  // why not, when Settings is empty
};

TPreparedSource PrepareSource(const TCliRequest& request, const std::string& file, const std::string& folder,
                              TFFmpegVCL& component);

// The fields of confirmed settings that decide the output, by name, as a manifest keeps them.
std::map<std::string, std::string> SettingsFields(const TOutputSettings& settings);

}  // namespace vantrel::cli
