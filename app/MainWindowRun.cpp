// The main window's conversion run: start, pause, resume, stop, the component's notifications,
// all-done and the after-all actions, and stopping when the window closes.
#include "app/MainWindow.h"

#include "app/LauncherProgress.h"
#include "app/TrashAfterCheck.h"
#include "base/ThreadPriority.h"
#include "conversion/OutputCheck.h"
#include "conversion/RecordingDate.h"
#include "profiles/SettingsFile.h"
#include "ui/TwinButton.h"
#include "ui/UiText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace vantrel {
namespace {

constexpr int kPowerOff = 1;      // "直接关闭计算机"
constexpr int kOpenFolder = 2;    // "打开文件夹查看转换的文件"
constexpr int kRunCommand = 3;    // "运行命令..."

QString SecondsSuffix() { return UiText("   (秒)"); }

// "hh:mm:ss", rounded up to the second.
QString RemainingText(int64_t ms)
{
    const int64_t seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool TForm1::Converting() const
{
    return m_running;
}

int TForm1::RowOfTask(int taskIndex) const
{
    return taskIndex >= 0 && taskIndex < static_cast<int>(m_taskRows.size()) ? m_taskRows[taskIndex] : -1;
}

void TForm1::Convert()
{
    if (m_paused)
        ResumeRun();
    else
        StartRun();
}

void TForm1::StartRun()
{
    if (m_jobs.Rows() == 0 || m_running)
        return;
    m_stopped = false;
    RebuildTasks();
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        if (KeepsRestoredState(row))
            continue;
        m_jobs.SetProgress(row, 0);
        m_jobs.SetStatus(row, JobStatus::Ready);
        m_jobs.SetNote(row, QString());
    }
    // The CPU-use choices run from idle to normal.
    m_component.SetThreadPriority(static_cast<TThreadPriority>(tpIdle + m_cpuUseCombo->currentIndex()));
    SetAvailability({.Add = false, .Remove = false, .Clear = false, .Convert = false, .Pause = true, .Stop = true,
                     .Move = false, .Settings = false});
    m_running = true;
    const int threads = std::clamp(m_jobsCombo->currentIndex() + 1, 1, std::max(1, m_jobs.Rows()));
    std::vector<int64_t> durations;
    for (const TJobEntry& task : m_taskOptions)
        durations.push_back(JobExpectation(task).Duration);
    m_estimate.Start(std::move(durations), threads);
    TellDesktopRunStarts();
    ClearEstimates();
    KeepAwakeDuringRun();
    m_component.StartTask(threads);
}

IfOutputExists TForm1::OutputRule() const
{
    return m_ifExistsCombo->currentIndex() == 1 ? IfOutputExists::Overwrite : IfOutputExists::Rename;
}

std::string TForm1::PlannedOutput(const TJobEntry& entry) const
{
    return WithoutNewSuffix(JoinPath(m_outputFolder, FileNamePart(entry.Output.FileName)));
}

std::string TForm1::ReserveOutputName(TOutputNamePlan& names, const std::string& planned, const std::string& source)
{
    const TOutputChoice choice = names.Reserve(planned, source);
    if (const std::string notice = OutputChoiceNotice(source, choice); !notice.empty())
        m_log.Append(QString::fromStdString(notice));
    return choice.Path;
}

TOutputNamePlan TForm1::RunNamePlan() const
{
    TOutputNamePlan names(OutputRule());
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        const TJobEntry& entry = m_jobs.Table().Entry(row);
        names.AddSource(entry.Input.FileName);
        for (const TInputOptions& joined : entry.JoinedInputs)
            names.AddSource(joined.FileName);
    }
    return names;
}

TOutputNamePlan TForm1::PlanListedOutputs()
{
    TOutputNamePlan names = RunNamePlan();
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        const TJobEntry& entry = m_jobs.Table().Entry(row);
        m_jobs.SetOutput(row, QString::fromStdString(names.Reserve(PlannedOutput(entry), entry.Input.FileName).Path));
    }
    return names;
}

void TForm1::RebuildTasks()
{
    EnsureFolder(m_outputFolder);
    m_component.ClearTasks();
    m_taskRows.clear();
    m_taskOptions.clear();
    TOutputNamePlan names = RunNamePlan();
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        if (KeepsRestoredState(row))
            continue;
        const TJobEntry& entry = m_jobs.Table().Entry(row);
        TInputOptions input = entry.Input;
        const int task = m_component.AddTask(input.FileName, &input);
        if (task < 0) {
            // The source has gone since it was added: this row has no job in the run, and the
            // rows after it keep their own.
            const QString reason = QString::fromStdString(m_component.LastErrorText());
            LogBlock(UiText("***打开文件失败: ") + reason);
            m_world.ShowMessage(this, reason, QStringLiteral("Vantrel"), TOutsideWorld::Icon::Warning);
            continue;
        }
        m_taskRows.resize(task + 1, -1);
        m_taskRows[task] = row;
        m_taskOptions.resize(task + 1);
        const std::string output = ReserveOutputName(names, PlannedOutput(entry), input.FileName);
        m_jobs.SetOutput(row, QString::fromStdString(output));
        TOutputOptions options = entry.Output;
        options.FileName = output;
        // The task stays: without its output it fails when it starts, with a message box like
        // any failing job. The log names the file and the reason.
        m_taskOptions[task] = {input, options, TJobEntryState::Used, entry.JoinedInputs};
        if (!AddJoinedInputs(task, entry))
            continue;
        if (!m_component.SetOutputFile(task, output, &options))
            LogBlock(UiText("***不能进行正常转换: ") + QString::fromStdString(m_component.LastErrorText()));
    }
}

bool TForm1::AddJoinedInputs(int task, const TJobEntry& entry)
{
    for (TInputOptions joined : entry.JoinedInputs) {
        // Without all its sources the task gets no output and fails when it starts.
        if (!m_component.AddTaskInput(task, joined.FileName, &joined)) {
            LogBlock(UiText("***打开文件失败: ") + QString::fromStdString(m_component.LastErrorText()));
            return false;
        }
    }
    return true;
}

TOutputExpectation TForm1::JobExpectation(const TJobEntry& job)
{
    TOutputExpectation expected = ExpectedOutput(job.Input.FileName, job.Input, job.Output);
    for (const TInputOptions& joined : job.JoinedInputs) {
        const int64_t more = ExpectedOutput(joined.FileName, joined, job.Output).Duration;
        expected.Duration = expected.Duration < 0 || more < 0 ? -1 : expected.Duration + more;
    }
    return expected;
}

void TForm1::PauseRun()
{
    m_paused = true;
    m_pause->setEnabled(false);
    m_convert->setEnabled(true);
    m_component.Pause();
    for (int row = 0; row < m_jobs.Rows(); ++row)
        if (m_jobs.Row(row).Status == JobStatus::Converting)
            m_jobs.SetStatus(row, JobStatus::Paused);
}

void TForm1::ResumeRun()
{
    m_paused = false;
    m_pause->setEnabled(true);
    m_convert->setEnabled(false);
    // The rows read "转换中..." again with each job's next progress report.
    m_estimate.RestartRates();
    m_component.Resume();
}

void TForm1::StopRun()
{
    if (!m_world.AskOkCancel(this, UiText("您确实要终止目前的转换工作吗？"), UiText("提示信息"),
                             TOutsideWorld::Icon::Information))
        return;
    m_paused = false;
    m_stopped = true;
    m_stop->setEnabled(false);
    m_component.Stop(true);
}

void TForm1::OnJobProgress(const TProgressInfo& info)
{
    if (m_closing)
        return;
    const int row = RowOfTask(info.TaskIndex);
    if (row < 0)
        return;
    const int64_t current = std::max<int64_t>(0, info.CurrentDuration);
    if (info.TotalDuration > 0)
        m_jobs.SetProgress(row, static_cast<int>(current * 100 / info.TotalDuration));
    m_jobs.SetCurrentTime(row, QString::number(current / 1000000) + SecondsSuffix());
    // A report that was on its way when the run paused does not make the row look running.
    m_jobs.SetStatus(row, m_paused ? JobStatus::Paused : JobStatus::Converting);
    m_estimate.Progress(info.TaskIndex, current, info.TotalDuration, m_world.MonotonicMs());
    m_launcher->JobProgress(info.TaskIndex, info.TotalDuration > 0 ? double(current) / info.TotalDuration : 0.0);
    ShowEstimates();
}

void TForm1::OnJobTerminate(const TTerminateInfo& info)
{
    if (m_closing)
        return;
    if (info.TaskIndex < 0) {
        OnAllDone();
        return;
    }
    const int row = RowOfTask(info.TaskIndex);
    m_estimate.Finished(info.TaskIndex);
    m_launcher->JobEnded(info.TaskIndex);
    m_jobs.SetRemaining(row, QString());
    ShowEstimates();
    if (info.Completed) {
        FinishCompletedJob(info.TaskIndex, row, info.StreamSpans);
        m_jobs.SetProgress(row, 100);
    } else if (info.ErrorFlag) {
        const QString message = QString::fromStdString(info.ErrorMessage);
        if (row >= 0)
            LogBlock(UiText("***转换失败: ") + m_jobs.Row(row).Source + QStringLiteral(": ") + message);
        m_world.ShowMessage(this, message, QStringLiteral("Vantrel"), TOutsideWorld::Icon::Warning);
    }
}

void TForm1::FinishCompletedJob(int taskIndex, int row, const std::vector<TStreamSpan>& spans)
{
    if (row < 0)
        return;
    const TJobEntry& job = m_taskOptions.at(taskIndex);
    KeepSourceModificationTime(job.Input.FileName, job.Output.FileName);
    // Held against what the run read of its sources; against what they state where it kept nothing.
    const TOutputExpectation fromRun = ExpectedFromRun(spans, job.Output);
    const TOutputCheck check =
        CheckOutput(job.Output.FileName, fromRun.Duration >= 0 ? fromRun : JobExpectation(job));
    if (check.Passed()) {
        m_jobs.SetStatus(row, JobStatus::Done);
        if (m_trashSourcesBox->isChecked())
            TrashSourcesOf(row, job);
        return;
    }
    const QString reason = QString::fromStdString(OutputFaultText(check));
    m_jobs.SetStatus(row, JobStatus::CheckFailed);
    m_jobs.SetNote(row, reason);
    LogBlock(UiText("***校验失败: ") + QString::fromStdString(job.Output.FileName) + QStringLiteral(": ") + reason);
}

void TForm1::TrashSourcesOf(int row, const TJobEntry& job)
{
    const TTrashedSources trashed = TrashJobSources(job);
    m_jobs.SetNote(row, trashed.Note);
    for (const QString& problem : trashed.Problems)
        LogBlock(problem);
}

void TForm1::KeepAwakeDuringRun()
{
    // The run goes on without the lock. The answer comes later: the window never waits for it.
    m_sleepLock = m_world.KeepAwake(UiText("Vantrel 正在转换 %1 个文件").arg(m_taskRows.size()),
                                    [window = QPointer<TForm1>(this)](const QString& whyNot) {
                                        if (window)
                                            window->m_log.Append(UiText("***无法阻止系统休眠: ") + whyNot);
                                    });
}

void TForm1::ShowEstimates()
{
    for (int task = 0; task < static_cast<int>(m_taskRows.size()); ++task) {
        const int64_t ms = m_estimate.JobRemainingMs(task);
        m_jobs.SetRemaining(m_taskRows[task], ms >= 0 ? RemainingText(ms) : QString());
    }
    const int64_t queue = m_estimate.QueueRemainingMs();
    m_queueEstimate->setText(queue >= 0 ? UiText("全部转换预计还需：") + RemainingText(queue) : QString());
}

void TForm1::ClearEstimates()
{
    for (int row = 0; row < m_jobs.Rows(); ++row)
        m_jobs.SetRemaining(row, QString());
    m_queueEstimate->clear();
}

void TForm1::OnAllDone()
{
    if (!m_running)
        return;
    m_running = false;
    SetAvailability({.Add = true, .Remove = true, .Clear = true, .Convert = true, .Pause = false, .Stop = false,
                     .Move = true, .Settings = true});
    // After a stop the jobs that were running read "停止"; jobs never started stay "准备". After a
    // run that was not stopped every completed job reads "完成" already, and a failed one keeps
    // its status.
    if (m_stopped) {
        for (int row = 0; row < m_jobs.Rows(); ++row) {
            const QString& status = m_jobs.Row(row).Status;
            if (status == JobStatus::Converting || status == JobStatus::Paused)
                m_jobs.SetStatus(row, JobStatus::Stopped);
        }
    }
    try {
        m_component.ClearTasks();
    } catch (const std::logic_error& error) {
        LogBlock(QString::fromUtf8(error.what()));
    }
    m_taskRows.clear();
    m_taskOptions.clear();
    ClearEstimates();
    m_sleepLock.reset();
    TellDesktopRunEnded();
    RunAfterAllAction();
}

void TForm1::RunAfterAllAction()
{
    switch (m_afterAllCombo->currentIndex()) {
    case kPowerOff:
        m_world.PowerOff([window = QPointer<TForm1>(this)](const QString& whyNot) {
            if (window)
                window->LogBlock(UiText("***关机请求被拒绝: ") + whyNot);
        });
        break;
    case kOpenFolder:
        OpenOutputFolder();
        break;
    case kRunCommand:
        RunCommandAfterAll();
        break;
    default:
        break;
    }
}

void TForm1::OnLogLine(uint32_t threadId, TLogLevel level, const QString& message)
{
    QString text = message;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    m_log.Append(QLatin1Char('#') + QString::number(threadId) + QLatin1Char('.') +
                 QString::number(static_cast<int>(level)) + QStringLiteral(": ") + text);
}

void TForm1::StopForClose()
{
    if (m_closing)
        return;
    m_closing = true;
    // Notifications first, then the jobs: nothing more reaches the window, no after-all action
    // runs, and every running job still finishes its file.
    m_component.OnProgress = nullptr;
    m_component.OnTerminate = nullptr;
    if (m_running)
        m_component.Stop(true);
    m_sleepLock.reset();
    FFLogger().SetOnLog(nullptr);
    m_mailbox->Close();
}

}  // namespace vantrel
