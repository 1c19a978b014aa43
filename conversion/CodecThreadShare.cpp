/*
 * Splits the cores evenly between concurrent jobs; for example, 8 cores and 3 jobs give each codec
 * 2 threads.
 */
#include "conversion/CodecThreadShare.h"

#include <algorithm>

extern "C" {
#include <libavutil/cpu.h>
}

namespace vantrel {

int CodecThreadShare(int jobsAtOnce, int cores)
{
    if (jobsAtOnce <= 1)
        return 0;
    return std::max(1, cores / jobsAtOnce);
}

int AvailableCores() { return std::max(1, av_cpu_count()); }

}  // namespace vantrel
