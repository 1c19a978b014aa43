// TThreadPriority: worker-thread priorities, applied to the calling thread as nice values.
#pragma once

namespace vantrel {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Applies the priority to the calling thread. tpIdle uses SCHED_IDLE; the others map to nice
// values. Raising a priority needs privileges; when refused the thread keeps its priority.
void ApplyThreadPriority(TThreadPriority priority);

}  // namespace vantrel
