// One engine job over fuzzed input bytes, for the targets that convert.
#pragma once

#include "engine/FFmpeg.h"

#include <string>
#include <utility>
#include <vector>

namespace vantrel::fuzz {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Opens the bytes as the job's input (through the "unicode" protocol's byte stream, from a
// memory file), applies the output options, opens `outputName` in the scratch folder and runs
// the job in this thread. `prepare` may set callbacks before the start. Failures of the job are
// its business; only crashes, hangs and sanitizer reports matter.
void RunEngine(const uint8_t* data, size_t size, const OptionList& outputOptions, const std::string& outputName,
               void (*prepare)(TCustomFFmpeg&) = nullptr);

}  // namespace vantrel::fuzz
