// How many times a decoded picture is encoded to keep the output frame rate in step with the
// input clock: 0 drops it, more than 1 duplicates it.
#pragma once

#include <cstdint>

namespace vantrel {

struct VideoSyncDecision {
    int copies = 1;
    int64_t syncOpts = 0;  // the output position (in encoder ticks) after the decision
};

// syncIpts: the input position in encoder ticks; syncOpts: frames encoded so far.
// method: 0 none, 1 duplicate/drop, 2 variable rate, -1 automatic (variable when the output
// format allows it, else duplicate/drop).
VideoSyncDecision DecideVideoSync(int method, bool formatAllowsVariableRate, double syncIpts, int64_t syncOpts);

// The decision kept within `limitTicks`, the output position that invented pictures may reach:
// a picture is repeated, or the output's time moved on, only up to it. The picture itself is
// still encoded once where the decision encoded it.
VideoSyncDecision BoundVideoSync(VideoSyncDecision decision, int64_t syncOpts, int64_t limitTicks);

}  // namespace vantrel
