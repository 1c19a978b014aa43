// Staged outputs: a job writes under a marked name ("clip(未完成).mp4") and its file takes the
// output's real name only when the job completed, so a stopped job never leaves a part of a file
// under a name that looks complete, nor over a file that was there before.
#pragma once

#include "conversion/OutputNamePlan.h"

#include <string>

namespace vantrel {

// The marked name of an output: B + "(" + mark + ")" + E for the output B + E, made unique with
// the "(New_n)" rule against the files on disk and the names of the run, and reserved in `names`.
std::string StagedOutputName(const std::string& outputPath, const std::string& mark, TOutputNamePlan& names);

// Renames the completed file at `stagedPath` over `outputPath` (a file there is replaced at once, a
// symbolic link where it points, and its permission bits are kept). Returns 0 or the errno value.
int PromoteStagedOutput(const std::string& stagedPath, const std::string& outputPath);

}  // namespace vantrel
