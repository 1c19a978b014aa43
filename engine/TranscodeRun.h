// TranscodeRun: the records, the working objects and the loop state of one transcode, wired by
// the job at its start and freed when it ends or fails.
#pragma once

#include "media/AVPtr.h"
#include "engine/MediaFiles.h"
#include "engine/OutputMuxer.h"
#include "engine/RunReporter.h"
#include "engine/TranscodeRecords.h"

#include <vector>

namespace vantrel {

// Seconds of the output stream written so far (the end of its last packet).
inline double WrittenSeconds(const TOutputStream& ost)
{
    return static_cast<double>(ost.settings->ptsCounter) * av_q2d(ost.st->time_base);
}

struct TranscodeRun {
    TranscodeRun(TRunReporter reporter, TOutputMuxer output) : reporter(std::move(reporter)), output(std::move(output)) {}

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
    TRunReporter reporter;
    TOutputMuxer output;
    AVPacketPtr packet = MakePacket();
};

}  // namespace vantrel
