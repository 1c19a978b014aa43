// TranscodeRun: the records, the working objects and the loop state of one transcode, wired by
// the job at its start and freed when it ends or fails.
#pragma once

#include "media/AVPtr.h"
#include "engine/MediaFiles.h"
#include "engine/OutputMuxer.h"
#include "engine/RunInputs.h"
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
    TranscodeRun(TRunInputs inputs, TRunReporter reporter, TOutputMuxer output)
        : inputs(std::move(inputs)), reporter(std::move(reporter)), output(std::move(output))
    {
    }

    std::vector<TInputFile> files;
    std::vector<TInputStream> ists;
    std::vector<TOutputStream> osts;
    int groupSize = 0;                 // streams of the first output file
    // Join mode: the groups of output streams share their encoders, so the end of an input that
    // is not the last drains its decoders only; the encoders go on with the next input.
    bool keepEncoders = false;
    TRunInputs inputs;
    TRunReporter reporter;
    TOutputMuxer output;
    AVPacketPtr packet = MakePacket();
};

}  // namespace vantrel
