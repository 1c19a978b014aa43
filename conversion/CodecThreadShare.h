// CodecThreadShare: how many threads each codec of a starting job gets, so that the jobs that run
// at once share the machine's cores instead of each starting threads for all of them.
#pragma once

namespace vantrel {

// 0 (the libraries' automatic count, every core) for a job that runs alone; otherwise an equal
// share of the cores between the jobs that run at once, at least one.
int CodecThreadShare(int jobsAtOnce, int cores);

// The cores this process may run on (its CPU affinity), as the libraries count them.
int AvailableCores();

}  // namespace vantrel
