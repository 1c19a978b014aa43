/*
 * Decides how many times a decoded picture is encoded and where the output position ends, then
 * keeps that decision within a tick limit. DoVideoOut calls DecideVideoSync first and passes its
 * result through BoundVideoSync with the previous output position.
 */
#include "engine/VideoSync.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

VideoSyncDecision DecideVideoSync(int method, bool formatAllowsVariableRate, double syncIpts, int64_t syncOpts)
{
    VideoSyncDecision decision{1, syncOpts};
    if (method == 0) {
        decision.syncOpts = std::llrint(syncIpts);
        return decision;
    }
    // How far the input runs ahead of the output, in ticks. Example: syncIpts 12.4 with syncOpts
    // 10 gives 2.4, which duplicate/drop rounds to 2 copies.
    const double vdelta = syncIpts - static_cast<double>(syncOpts);
    if (vdelta < -1.1) {
        decision.copies = 0;
    } else if (method == 2 || (method < 0 && formatAllowsVariableRate)) {
        // Variable rate never duplicates: an output that falls behind jumps forward to the input
        // instead.
        if (vdelta <= -0.6)
            decision.copies = 0;
        else if (vdelta > 0.6)
            decision.syncOpts = std::llrint(syncIpts);
    } else if (vdelta > 1.1) {
        decision.copies = static_cast<int>(std::llrint(vdelta));
    }
    return decision;
}

VideoSyncDecision BoundVideoSync(VideoSyncDecision decision, int64_t syncOpts, int64_t limitTicks)
{
    // The position never moves back past where the output already stood.
    if (decision.syncOpts > limitTicks)
        decision.syncOpts = std::max(syncOpts, limitTicks);
    // Example: limit 100, position 98 and 5 copies give max(1, 2) = 2 copies.
    if (decision.copies > 1 && decision.syncOpts + decision.copies > limitTicks)
        decision.copies = static_cast<int>(std::max<int64_t>(1, limitTicks - decision.syncOpts));
    return decision;
}

}  // namespace vantrel
