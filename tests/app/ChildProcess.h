// ChildProcess: a QProcess whose programs end with the test that started them.
#pragma once

#include "support/ChildProcess.h"

#include <QProcess>

namespace vantrel::test {

// Start it on the test's main thread: its program is killed when that thread ends.
class ChildProcess : public QProcess {
public:
    ChildProcess()
    {
        const pid_t parent = getpid();
        setChildProcessModifier([parent] { EndWithParent(parent); });
    }
    ~ChildProcess() override
    {
        kill();
        waitForFinished();
    }
};

}  // namespace vantrel::test
