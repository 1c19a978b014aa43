// The seek to a start time that lands on a key frame of the pictures at or before it.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>

namespace vantrel {

// Seeks so that the first picture read is a key frame at or before `timestamp` (microseconds,
// in the file's own time). Some containers (transport streams) seek to a position by its time
// alone, and their first key frame may come after it: the seek then goes back further, a second
// and then twice as far each time, up to a minute. False when the input cannot seek.
bool SeekToKeyFrameBefore(AVFormatContext& context, int64_t timestamp);

}  // namespace vantrel
