/*
 * Record keeps one span per file and stream index, made on its first timed frame and widened by
 * each later one; frames without a time are dropped.
 */
#include "engine/StreamSpans.h"

#include <algorithm>

namespace vantrel {

void TStreamSpans::Record(int fileIndex, int streamIndex, AVMediaType type, int64_t time, int64_t duration)
{
    if (time == AV_NOPTS_VALUE)
        return;
    duration = std::max<int64_t>(0, duration);
    auto span = std::find_if(m_spans.begin(), m_spans.end(), [&](const TStreamSpan& s) {
        return s.FileIndex == fileIndex && s.StreamIndex == streamIndex;
    });
    if (span == m_spans.end()) {
        m_spans.push_back({fileIndex, streamIndex, type, time, time, duration, 1});
        return;
    }
    span->First = std::min(span->First, time);
    // An equal time takes the newer duration, so End follows the frame recorded last.
    if (time >= span->Last) {
        span->Last = time;
        span->LastDuration = duration;
    }
    ++span->Frames;
}

}  // namespace vantrel
