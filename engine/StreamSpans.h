// TStreamSpans: the span of media each kept input stream gave its outputs in one run (decoded
// frames where a stream is re-encoded, packets where it is copied), for judging the outputs
// against what was really read rather than against what the inputs' headers state.
#pragma once

#include "media/AVPtr.h"

#include <cstdint>
#include <vector>

namespace vantrel {

// One input stream's kept media, in the engine's clock (microseconds).
struct TStreamSpan {
    int FileIndex = 0;
    int StreamIndex = 0;
    AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
    int64_t First = 0;         // time of the earliest frame kept
    int64_t Last = 0;          // time of the latest frame kept
    int64_t LastDuration = 0;  // how long that latest frame lasts
    int64_t Frames = 0;

    int64_t End() const { return Last + LastDuration; }
};

// Filled by the worker during a run; read once the run has ended.
class TStreamSpans {
public:
    void Clear() { m_spans.clear(); }
    // A frame (or copied packet) of the stream kept at `time`, lasting `duration`.
    void Record(int fileIndex, int streamIndex, AVMediaType type, int64_t time, int64_t duration);
    const std::vector<TStreamSpan>& Spans() const { return m_spans; }

private:
    std::vector<TStreamSpan> m_spans;  // a few streams: searched in order
};

}  // namespace vantrel
