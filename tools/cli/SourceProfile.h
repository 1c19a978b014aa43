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

// Whether the component's probe is left open on the source afterwards (when it was read), for a
// caller that reads more of it; the component's next probe or Close ends it.
enum class ProbeAfter { Close, KeepOpen };

TPreparedSource PrepareSource(const TCliRequest& request, const std::string& file, const std::string& folder,
                              TFFmpegVCL& component, ProbeAfter after = ProbeAfter::Close);

// The fields of confirmed settings that decide the output, by name, as a manifest keeps them.
std::map<std::string, std::string> SettingsFields(const TOutputSettings& settings);

}  // namespace vantrel::cli
