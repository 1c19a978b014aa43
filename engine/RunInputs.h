// TRunInputs: the run's side of the input files: which one is read next, the reading with its
// try-again bookkeeping, and the times of their packets (offsets and scales, discontinuities,
// damaged presentation times, the move to the next input in join mode).
//
// The job opens the input files and owns them for its length; OpenInput records each input's
// time offset and per-stream scales, which the run takes over and moves on as it reads.
#pragma once

#include "engine/JobLog.h"
#include "engine/MediaFiles.h"
#include "engine/OptionState.h"
#include "engine/TranscodeRecords.h"

#include <array>
#include <memory>
#include <vector>

namespace vantrel {

struct TranscodeRun;

// Microseconds one packet of the stream lasts, from its duration or the stream's rates; 0 when
// not known.
int64_t PacketDuration(const TInputStream& ist, const AVPacket& packet);

class TRunInputs {
public:
    using StreamScales = std::array<double, MAX_STREAMS>;
    enum class ReadResult { Packet, TryAgain, End };

    TRunInputs(const std::vector<std::unique_ptr<InputFile>>& inputs, std::vector<int64_t> offsets,
               std::vector<StreamScales> scales, const TOptionState& options, bool joinMode, TJobLog log);

    // The input to read from next, or -1: none is ready (see AnyTryingAgain) or a frame limit
    // is reached.
    int Select(const TranscodeRun& run) const;
    // Reads the next packet of input `f`.
    ReadResult Read(int f, AVPacket* packet);
    // Some input answered try-again since the last packet.
    bool AnyTryingAgain() const { return m_tryingAgainCount != 0; }
    void ForgetTryAgain();

    // Moves the packet's times by the input's offset and scale, brings a stream stamped far from
    // the rest of its file to it, follows discontinuities and repairs damaged presentation
    // times; keeps the stream's and file's clocks and the span of media read.
    void AdjustTimestamps(TInputFile& file, int f, TInputStream& ist, AVPacket& packet);
    // The input's time offset, microseconds.
    int64_t Offset(int f) const { return m_offsets[f]; }
    // Join mode: input `f` ended at `endTime` seconds of output; the next one follows it.
    void JoinNext(int f, double endTime);
    int JoinFile() const { return m_joinFile; }

private:
    int SelectJoined(const TranscodeRun& run) const;

    const std::vector<std::unique_ptr<InputFile>>& m_inputs;
    std::vector<int64_t> m_offsets;           // per input, microseconds
    std::vector<StreamScales> m_scales;       // per input and stream; 0 = none
    const TOptionState& m_opt;
    const bool m_joinMode;
    TJobLog m_log;
    std::vector<int64_t> m_joinedAt;          // join mode: where each input starts in the output
    std::vector<bool> m_tryingAgain;          // per input: answered try-again
    int m_tryingAgainCount = 0;
    int m_joinFile = 0;                       // join mode: the input being read
};

}  // namespace vantrel
