// TLauncherProgress: the whole run's progress and the count of converting files on the dock or
// taskbar entry, through the com.canonical.Unity.LauncherEntry signal that Ubuntu's and KDE's
// docks read. A signal waits for nobody: without a dock it reaches no one, without a bus it costs
// one log line.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

namespace vantrel {

class TLauncherProgress {
public:
    using Log = std::function<void(const QString& line)>;

    // `desktopId` names the program's desktop entry ("vantrel.desktop").
    TLauncherProgress(QDBusConnection bus, QString desktopId, Log log);

    // A run of `jobs` files starts.
    void Start(int jobs);
    // How far a job is, from 0 to 1; a job that reports is converting.
    void JobProgress(int job, double fraction);
    void JobEnded(int job);
    // The run has ended: the entry shows no progress and no count.
    void Finish();

private:
    void Send(bool visible);
    int Converting() const;

    QDBusConnection m_bus;
    QString m_appUri;
    Log m_log;
    std::vector<double> m_fractions;  // by job
    std::vector<char> m_converting;   // by job
    QElapsedTimer m_sinceSent;
    int m_sentCount = -1;
    bool m_saidMissing = false;
};

}  // namespace vantrel
