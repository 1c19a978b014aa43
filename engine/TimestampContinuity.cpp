/*
 * Each function compares a packet's or picture's time with an expected one, in microseconds, and
 * returns 0 or false whenever either time is INT64_MIN, so an unknown time never causes a shift.
 */
#include "engine/TimestampContinuity.h"

#include <algorithm>
#include <cstdlib>

namespace vantrel {
namespace {

constexpr int64_t kNoTime = INT64_MIN;
constexpr int64_t kSecond = 1000000;
constexpr int64_t kPaceSteps = 10;  // a leap is more than this many of the stream's usual steps

}  // namespace

int64_t DiscontinuityShift(const StreamClock& clock, const ContinuityRules& rules)
{
    if (clock.packetDts == kNoTime || clock.nextPts == kNoTime)
        return 0;
    const int64_t threshold = static_cast<int64_t>(rules.thresholdSeconds * kSecond);
    const int64_t delta = clock.packetDts - clock.nextPts;
    // In discontinuous formats the leap is at least a second: a pace of 40000 gives max(1000000,
    // 400000) = 1000000, and a pace of 200000 gives 2000000.
    const int64_t leap = rules.discontinuousFormat ? std::max(kSecond, kPaceSteps * clock.pace) : threshold;
    // With no file position known, any leap counts; otherwise the packet must also lie more than
    // the leap past the file's latest accepted time.
    const bool aheadOfFile = clock.filePosition == kNoTime || clock.packetDts - clock.filePosition > leap;
    if (delta > leap && aheadOfFile)
        return delta;
    if (rules.discontinuousFormat) {
        if (std::llabs(delta) > threshold || (clock.pts != kNoTime && clock.packetDts + 1 < clock.pts))
            return delta;
    } else if (delta < -threshold) {
        return delta;
    }
    return 0;
}

int64_t FirstPacketShift(int64_t packetDts, int64_t anchor, double thresholdSeconds)
{
    if (packetDts == kNoTime || anchor == kNoTime)
        return 0;
    const int64_t delta = packetDts - anchor;
    return std::llabs(delta) > static_cast<int64_t>(thresholdSeconds * kSecond) ? delta : 0;
}

int64_t UntimedStartShift(int64_t packetDts, int64_t streamStart)
{
    constexpr int64_t kTolerance = kSecond / 2;  // pictures decoded ahead of their showing
    // Example: a start of 2000000 and a dts of 1600000 fall within the tolerance and give 0, while
    // a dts of 1000000 gives -1000000.
    if (packetDts == kNoTime || streamStart == kNoTime || packetDts >= streamStart - kTolerance)
        return 0;
    return packetDts - streamStart;
}

bool PictureTimeIsWild(int64_t pictureTime, int64_t expected, double thresholdSeconds)
{
    if (pictureTime == kNoTime || expected == kNoTime)
        return false;
    return std::llabs(pictureTime - expected) > static_cast<int64_t>(thresholdSeconds * kSecond);
}

}  // namespace vantrel
