// TRunNotifier: the one desktop notification at the end of a run (org.freedesktop.Notifications on
// the session bus), with the counts and an action that opens the output folder. Sent without
// waiting and without introspecting the server: a server that is missing or does not answer costs
// one log line and nothing else.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QDBusPendingCallWatcher;

namespace vantrel {

// How a run's files ended.
struct TRunCounts {
    int Done = 0;
    int Failed = 0;
};

// "8 个文件转换完成，1 个失败", or without failures "8 个文件转换完成".
QString RunCountsText(const TRunCounts& counts);

class TRunNotifier : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString& line)>;

    // `openFolder` runs when the user picks the notification's action; `log` takes the line said
    // when no server is there.
    TRunNotifier(QDBusConnection bus, Log log, std::function<void()> openFolder);

    // The notification for a run that has ended.
    void RunEnded(const TRunCounts& counts);

private slots:
    void ActionInvoked(uint id, const QString& action);

private:
    void Answered(QDBusPendingCallWatcher* call);

    QDBusConnection m_bus;
    Log m_log;
    std::function<void()> m_openFolder;
    uint m_shown = 0;          // the server's id of the last notification, 0 before its answer
    bool m_saidMissing = false;  // the missing server is said once
};

}  // namespace vantrel
