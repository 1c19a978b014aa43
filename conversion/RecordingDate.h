// Keeping a source's recording date on its output: the creation time written into the output,
// and the output file's modification time set to the source's.
#pragma once

#include "conversion/ComponentOptions.h"

#include <cstdint>
#include <string>

namespace vantrel {

struct TRecordingDate {
    int64_t Microseconds = -1;  // since 1970-01-01 UTC; below zero: the source has no date
    bool FromMetadata = false;  // false: the source file's modification time
};

// The source's creation time: the container's "creation_time", else a stream's, else the file's
// modification time.
TRecordingDate ReadRecordingDate(const std::string& source);

// "2021-06-05T14:03:07.000000Z", the form the muxers write.
std::string CreationTimeText(int64_t microseconds);

// Adds the date to the output's options as its creation time (and, for AVI, which has no such
// field, as its RIFF creation date "date"). A source without a date changes nothing.
void CarryRecordingDate(const std::string& source, TOutputOptions& output);

// Sets the output file's modification time to the source file's; false when either cannot be
// reached.
bool KeepSourceModificationTime(const std::string& source, const std::string& output);

}  // namespace vantrel
