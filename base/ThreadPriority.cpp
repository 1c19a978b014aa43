#include "ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantrel {

void ApplyThreadPriority(TThreadPriority priority)
{
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -15};
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (priority == tpIdle) {
        sched_param param{};
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0)
            return;
    }
    // Failing to raise the priority without privileges is not an error for a converter.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kNice[priority]);
}

}  // namespace vantrel
