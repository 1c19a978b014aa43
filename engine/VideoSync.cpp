#include "engine/VideoSync.h"

#include <cmath>

namespace vantrel {

VideoSyncDecision DecideVideoSync(int method, bool formatAllowsVariableRate, double syncIpts, int64_t syncOpts)
{
    VideoSyncDecision decision{1, syncOpts};
    if (method == 0) {
        decision.syncOpts = std::llrint(syncIpts);
        return decision;
    }
    const double vdelta = syncIpts - static_cast<double>(syncOpts);
    if (vdelta < -1.1) {
        decision.copies = 0;
    } else if (method == 2 || (method < 0 && formatAllowsVariableRate)) {
        if (vdelta <= -0.6)
            decision.copies = 0;
        else if (vdelta > 0.6)
            decision.syncOpts = std::llrint(syncIpts);
    } else if (vdelta > 1.1) {
        decision.copies = static_cast<int>(std::llrint(vdelta));
    }
    return decision;
}

}  // namespace vantrel
