// Child processes of a test that end with it: also when the test fails fatally, crashes or is
// killed, so that no bus, stand-in service or tool it started keeps running.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vantrel::test {

// Called in the child between fork and exec: the kernel kills the child when the thread that
// forked it ends (the test's main thread: the test ending in any way). `parent` is the test's
// process id, taken before the fork; a child whose test ended before it got here exits at once.
inline void EndWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
}

}  // namespace vantrel::test
