// The number of threads this process runs, for checks that threads have ended.
#pragma once

#include <dirent.h>

#include <thread>

namespace vantrel::test {

// The threads of this process, from /proc/self/task.
inline int ThreadCount()
{
    // Sanitizer runtimes start a helper thread of their own with the process's first thread:
    // make sure it exists before anything is counted.
    static const bool helperStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)helperStarted;
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

}  // namespace vantrel::test
