// TranscodeRun: the records and loop state of one transcode, freed when it ends or fails.
#pragma once

#include "media/AVPtr.h"
#include "engine/TranscodeRecords.h"

#include <vector>

namespace vantrel {

struct TranscodeRun {
    std::vector<TInputFile> files;
    std::vector<TInputStream> ists;
    std::vector<TOutputStream> osts;
    int groupSize = 0;                 // streams of the first output file
    std::vector<bool> noPacket;        // per input file: answered try-again
    int noPacketCount = 0;
    int joinFile = 0;                  // join mode: the input being read
    // Join mode: the groups of output streams share their encoders, so the end of an input that
    // is not the last drains its decoders only; the encoders go on with the next input.
    bool keepEncoders = false;
    int64_t lastReportTime = 0;
    AVPacketPtr packet = MakePacket();
};

}  // namespace vantrel
