// Which picture and sound streams of a probed input lack what converting them needs (a known
// codec, a picture size, a sample rate and channel count), and why.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>
#include <vector>

namespace vantrel {

struct UnusableStream {
    int index = 0;
    std::string reason;  // "unknown codec", "unspecified size", ...
    bool codecKnown = false;  // a longer probe may still find what it lacks
};

// Every video and audio stream that is not discarded already and lacks parameters.
std::vector<UnusableStream> UnusableStreams(const AVFormatContext& context);

}  // namespace vantrel
