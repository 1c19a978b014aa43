// Whether a completed output's first and last seconds decode, stream by stream, in every
// container: where seeking by time is not exact (MPEG program streams interleave sound far ahead
// of its pictures), the end is read again from earlier byte positions.
#pragma once

#include "media/AVPtr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// A stream of the output and the time (microseconds) from which a frame of it must decode.
struct TDecodeTarget {
    int Stream = -1;
    int64_t From = 0;
};

// The stream that does not decode where it should, and how far it got.
struct TDecodeFault {
    int Stream = -1;
    AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
    int64_t Wanted = -1;   // microseconds; -1: any frame
    int64_t Reached = -1;  // the latest time a frame of it decoded at; -1: none decoded
    std::string Detail;    // the libraries' words where they gave some
};

// Reads `context` from its start until every stream has decoded a frame at or after its target;
// the first refusal of a decoder is a fault.
std::optional<TDecodeFault> StartFault(AVFormatContext& context, const std::vector<TDecodeTarget>& targets);

// Reads the file at `path` (open as `context`) from before each target to its end: first from a
// seek by time, then from earlier byte positions and at last from the start, until every stream
// has decoded a frame at or after its target. Data cut at a landing point is skipped, only
// frames that decode count.
std::optional<TDecodeFault> EndFault(const std::string& path, AVInputContextPtr context,
                                     const std::vector<TDecodeTarget>& targets);

}  // namespace vantrel
