// ChildProcess: a QProcess whose programs end with the test that started them.
#pragma once

#include <QProcess>
#include <QStringList>

namespace vantrel::test {

// Start it on the test's main thread: its program is killed when that thread ends (setpriv's
// parent-death signal, set before the program runs), also when the test crashes or is killed.
class ChildProcess : public QProcess {
public:
    ~ChildProcess() override
    {
        kill();
        waitForFinished();
    }
    void Start(const QString& program, const QStringList& arguments = {})
    {
        start(QStringLiteral("setpriv"), QStringList{"--pdeathsig", "KILL", "--", program} + arguments);
    }
};

}  // namespace vantrel::test
