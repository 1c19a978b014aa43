// The main window's place on the desktop during a run: the dock entry's progress and the one
// notification when a run ends.
#include "app/MainWindow.h"

#include "app/LauncherProgress.h"
#include "app/QueueStore.h"
#include "app/RunNotifier.h"

namespace vantrel {

void TForm1::TellDesktopRunStarts()
{
    // The session bus is taken when it is first needed: the window starts without waiting for it.
    if (!m_launcher) {
        const auto log = [this](const QString& line) { m_log.Append(line); };
        QDBusConnection bus = m_world.SessionBus();
        m_launcher = std::make_unique<TLauncherProgress>(bus, QStringLiteral("vantrel.desktop"), log);
        m_notifier = std::make_unique<TRunNotifier>(bus, log, [this] { OpenOutputFolder(); });
    }
    m_launcher->Start(static_cast<int>(m_taskRows.size()));
    m_queueStore->SetRunning(true);
}

void TForm1::TellDesktopRunEnded()
{
    m_launcher->Finish();
    m_queueStore->SetRunning(false);
    // A user looking at the window sees the list already.
    if (isVisible() && isActiveWindow() && !isMinimized())
        return;
    TRunCounts counts;
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        const QString& status = m_jobs.Row(row).Status;
        if (status == JobStatus::Done)
            ++counts.Done;
        else if (status != JobStatus::Stopped && !(m_stopped && status == JobStatus::Ready))
            ++counts.Failed;
    }
    m_notifier->RunEnded(counts);
}

}  // namespace vantrel
