// A request's format, box choices, filters and cut, confirmed through the settings-dialog model
// into the output settings of one source file.
#pragma once

#include "CliArguments.h"

#include "conversion/ComponentOptions.h"
#include "profiles/OutputSettings.h"
#include "profiles/SettingsDialog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::cli {

// What a source holds: its duration and pictures, each nothing when unknown.
using SourceProbe = std::function<TSourceFacts(const TInputOptions& source)>;

struct TProfileOutcome {
    std::optional<TOutputSettings> Settings;
    std::string Error;  // why the choices cannot be confirmed, when Settings is empty
};

// Shows the dialog model for the request's format and this source, picks the requested items
// (video encoder first, since its codec-change rule refills other boxes), checks the filters
// and the cut, and confirms. Without a probe the cut is left out, which is how the choices are
// checked once before any file is touched, and the defaults are the table's, not fitted to a
// source's shape and rate.
TProfileOutcome ConfirmProfile(const TCliRequest& request, const std::string& sourceFile,
                               const std::string& outputFolder, const SourceProbe& probe);

}  // namespace vantrel::cli
