// The main window's place on the desktop during a run: the dock entry's progress and the one
// notification when a run ends.
#include "app/MainWindow.h"

#include "app/AfterRunCommand.h"
#include "app/LauncherProgress.h"
#include "app/PowerWatch.h"
#include "app/QueueStore.h"
#include "ui/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include "app/RunNotifier.h"

namespace vantrel {

// Builds the launcher progress and the run notifier on the first run only, since both share one
// session-bus connection. Every run then restarts the launcher's count and marks the stored queue
// as running. The power watch is also created once; on later runs its current state is checked at
// once, because a power-saving state that already holds raises no change by itself.
void TForm1::TellDesktopRunStarts()
{
    // The session bus is taken when it is first needed: the window starts without waiting for it.
    if (!m_launcher) {
        const auto log = [this](const QString& line) { m_log.Append(line); };
        QDBusConnection bus = m_world.SessionBus();
        m_launcher = std::make_unique<TLauncherProgress>(bus, QStringLiteral("vantrel.desktop"), log);
        m_notifier = std::make_unique<TRunNotifier>(bus, log, [this] { OpenOutputFolder(); });
    }
    // The progress counts tasks, one per entry of m_taskRows, not list rows.
    m_launcher->Start(static_cast<int>(m_taskRows.size()));
    m_queueStore->SetRunning(true);
    if (!m_powerWatch)
        m_powerWatch = std::make_unique<TPowerWatch>(
            m_world.SystemBus(), [this](const QString& line) { m_log.Append(line); },
            [this](bool saving) { PowerChanged(saving); });
    else if (m_powerWatch->Saving())
        PowerChanged(true);
}

void TForm1::TellDesktopRunEnded()
{
    m_launcher->Finish();
    m_queueStore->SetRunning(false);
    // Cleared so that a power change after the run cannot resume or note anything.
    m_pausedForPower = false;
    if (m_powerNote)
        m_powerNote->clear();
    // A user looking at the window sees the list already.
    if (isVisible() && isActiveWindow() && !isMinimized())
        return;
    m_notifier->RunEnded(RunCounts());
}

// Counts Done rows and Failed rows. Stopped rows count as neither, and neither do Ready rows when
// the run was stopped. For example, rows Done, Failed and Ready give 1 and 1 after a stop, but 1
// and 2 otherwise.
TRunCounts TForm1::RunCounts() const
{
    TRunCounts counts;
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        const QString& status = m_jobs.Row(row).Status;
        if (status == JobStatus::Done)
            ++counts.Done;
        else if (status != JobStatus::Stopped && !(m_stopped && status == JobStatus::Ready))
            ++counts.Failed;
    }
    return counts;
}

void TForm1::PowerChanged(bool saving)
{
    // Outside a run, power changes are ignored; the next run start asks the watch again.
    if (!m_running)
        return;
    if (!m_powerNote) {
        m_powerNote = new QLabel(statusBar());
        m_powerNote->setObjectName(QStringLiteral("powerNote"));
        statusBar()->addPermanentWidget(m_powerNote);
    }
    // A run the user paused is never marked as paused for power, so the return of power resumes
    // only runs this method paused.
    if (saving && m_pauseOnBatteryBox->isChecked() && !m_paused) {
        PauseRun();
        m_pausedForPower = true;
        m_powerNote->setText(UiText("使用电池或省电模式：转换已暂停，接通电源后继续"));
    } else if (!saving && m_pausedForPower) {
        m_pausedForPower = false;
        m_powerNote->clear();
        if (m_paused)
            ResumeRun();
    }
}

void TForm1::AfterAllChosen(int entry)
{
    // Only the last entry, "运行命令...", asks for a command.
    if (entry != m_afterAllCombo->count() - 1)
        return;
    const QString chosen = m_world.AskText(this, UiText("全部文件转换完毕后运行的命令（输出文件夹、完成数和失败数附在最后）："),
                                           UiText("运行命令..."), SavedAfterRunCommand(m_places.SettingsFile));
    // An empty answer or a failed save returns the choice to the first entry, so no run ends with
    // a command that is not stored.
    if (chosen.trimmed().isEmpty() || !SaveAfterRunCommand(m_places.SettingsFile, chosen.trimmed()))
        m_afterAllCombo->setCurrentIndex(0);
}

void TForm1::RunCommandAfterAll()
{
    StartAfterRunCommand(SavedAfterRunCommand(m_places.SettingsFile), m_outputFolderField->text(), RunCounts(), this,
                         [this](const QString& line) { m_log.Append(line); });
}

}  // namespace vantrel
