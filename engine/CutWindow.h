// CutWindow: the part of an input's time that a run keeps, and which decoded pictures and sound
// samples lie inside it.
#pragma once

#include "media/AVPtr.h"

#include <cstdint>

namespace vantrel {

// The samples of a sound frame that lie inside a window: from `first`, `count` of them.
struct SampleSpan {
    int first = 0;
    int count = 0;
};

struct CutWindow {
    // Bounds in the run's time (microseconds), AV_NOPTS_VALUE where the window is open. A seek
    // lands on a key frame at or before the start: what is decoded before it is left out.
    int64_t start = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;

    // A picture counts a quarter of its duration past its time, so that a time rounded a little
    // below a bound stays on the side it belongs to.
    bool KeepsPicture(int64_t pts, int64_t duration) const;
    // The samples of a frame of `samples` at `rate` beginning at `pts` that lie inside.
    SampleSpan SoundSpan(int64_t pts, int samples, int rate) const;
};

// A new frame holding `span` of the sound frame's samples, with its properties.
AVFramePtr SoundPart(const AVFrame& frame, SampleSpan span);

}  // namespace vantrel
