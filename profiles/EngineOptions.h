// From a confirmed TOutputSettings to the conversion component's input and output option records.
#pragma once

#include "conversion/ComponentOptions.h"
#include "profiles/OutputSettings.h"

#include <string>

namespace vantrel {

// The input options a source is opened with: its file name, and the input format forced to
// "mpeg" for a ".dat" file (any case), which the libraries do not recognise by content.
TInputOptions SourceInputOptions(const std::string& sourceFile);

// A single file carries the cut; the files of a batch are converted whole.
enum class AddMode { SingleFile, Batch };

struct TJobOptions {
    TInputOptions Input;
    TOutputOptions Output;
};

// The options of one job. outputFile is the output path after the naming rule.
TJobOptions SettingsToEngineOptions(const TOutputSettings& settings, const std::string& outputFile,
                                    AddMode mode);

}  // namespace vantrel
