// When a packet's timestamp breaks with its stream: the decision that turns damaged or spliced
// timestamps into a discontinuity (the stream continues where it was) instead of a gap that
// the outputs would fill with invented pictures and silence.
#pragma once

#include <cstdint>

namespace vantrel {

// What is known when a packet of an audio or video stream arrives; times in microseconds,
// INT64_MIN (the libraries' no-timestamp value) when not known yet.
struct StreamClock {
    int64_t packetDts;     // the packet's decoding time, the file's offset applied
    int64_t nextPts;       // where the stream was expected to continue
    int64_t pts;           // the stream's current time
    int64_t filePosition;  // the latest accepted time of any audio or video packet of the file
    int64_t pace;          // the usual step between the stream's packets, 0 when not known
};

struct ContinuityRules {
    bool discontinuousFormat;  // the container declares timestamp discontinuities (MPEG-TS, -PS)
    double thresholdSeconds;   // the "dts_delta_threshold" option: a jump beyond it is never a gap
};

// The amount (microseconds) to subtract from the packet's times, and from every later one of
// its file, so that its stream continues; 0 keeps the times as they are.
//
// A stream whose time leaps ahead of its own pace and of everything else read from its file is
// broken (a wild value, a splice, the end of a run of zeroed times): in containers that declare
// discontinuities a leap of more than a second (or ten packet steps, for slow streams), in
// others one beyond the threshold. A legitimately long step (a picture held for seconds) does
// not leap ahead of the other streams, which were read up to it. Containers that declare
// discontinuities also break at any jump beyond the threshold and at any step back; elsewhere
// a step back beyond the threshold breaks.
int64_t DiscontinuityShift(const StreamClock& clock, const ContinuityRules& rules);

// The amount (microseconds) to take from every time of a stream whose first packet lies beyond
// the threshold from `anchor` (where its file is: the latest time read of it, or its start): a
// stream stamped thousands of seconds away from the others joins them; 0 keeps its times.
int64_t FirstPacketShift(int64_t packetDts, int64_t anchor, double thresholdSeconds);

// The amount (microseconds) to take from every time of a stream whose first packet comes more
// than half a second before `streamStart`, the start the libraries give the stream: a stream
// whose packets carry no times gets its file's start, while the reader counts its packets from
// zero, so its sound would play before its file begins and be cut. It is moved to its start.
int64_t UntimedStartShift(int64_t packetDts, int64_t streamStart);

// Whether a decoded picture's time is so far from where its stream's packets put it (beyond the
// threshold) that it cannot be believed.
bool PictureTimeIsWild(int64_t pictureTime, int64_t expected, double thresholdSeconds);

}  // namespace vantrel
