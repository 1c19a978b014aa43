// The main window's conversion run: start, pause, resume, stop, the component's notifications,
// all-done and the after-all actions, and stopping when the window closes.
#include "app/MainWindow.h"

#include "app/LauncherProgress.h"
#include "app/RunFailures.h"
#include "app/TrashAfterCheck.h"
#include "base/ThreadPriority.h"
#include "conversion/OutputCheck.h"
#include "conversion/RecordingDate.h"
#include "conversion/StagedOutput.h"
#include "profiles/SettingsFile.h"
#include "ui/TwinButton.h"
#include "ui/UiText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTableView>

#include <algorithm>
#include <stdexcept>

namespace vantrel {
namespace {

// Indices of m_afterAllCombo that RunAfterAllAction acts on; index 0, and any index not listed
// here, does nothing after the run.
constexpr int kPowerOff = 1;      // "直接关闭计算机"
constexpr int kOpenFolder = 2;    // "打开文件夹查看转换的文件"
constexpr int kRunCommand = 3;    // "运行命令..."

QString SecondsSuffix() { return UiText("   (秒)"); }

// "hh:mm:ss", rounded up to the second.
QString RemainingText(int64_t ms)
{
    // Whole seconds, rounded up: 1 ms reads 00:00:01. Example: 3661500 ms gives (3661500 + 999) /
    // 1000 = 3662 s, which reads 01:01:02. Hours are not wrapped, so 100 hours read "100".
    const int64_t seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// True from the moment StartRun has set up its tasks until OnAllDone clears m_running.
bool TForm1::Converting() const
{
    return m_running;
}

// Maps a task index from a notification to its list row. Any index outside m_taskRows gives -1,
// including every index after OnAllDone has cleared the vector, so callers can drop late reports.
int TForm1::RowOfTask(int taskIndex) const
{
    return taskIndex >= 0 && taskIndex < static_cast<int>(m_taskRows.size()) ? m_taskRows[taskIndex] : -1;
}

// One button both starts and resumes: while paused it resumes the running tasks instead of
// building new ones.
void TForm1::Convert()
{
    if (m_paused)
        ResumeRun();
    else
        StartRun();
}

void TForm1::StartRun()
{
    // Nothing to do when the list is empty or a run is already going.
    if (m_jobs.Rows() == 0 || m_running)
        return;
    // The rows are collected first so that the message can be shown before any row's progress or
    // status is reset.
    std::vector<int> rows;
    for (int row = 0; row < m_jobs.Rows(); ++row)
        if (ToConvert(row))
            rows.push_back(row);
    if (rows.empty()) {
        m_world.ShowMessage(this, UiText("列表中的文件都已转换完毕。要再转换一次，请在文件上点右键，选择“重新转换”。"),
                            UiText("提示"), TOutsideWorld::Icon::Information);
        return;
    }
    // StopRun sets this flag and OnAllDone reads it to tell a stopped run from a finished one.
    m_stopped = false;
    for (const int row : rows) {
        m_jobs.SetProgress(row, 0);
        m_jobs.SetCurrentTime(row, QStringLiteral("0"));
        m_jobs.SetStatus(row, JobStatus::Ready);
        m_jobs.SetNote(row, QString());
    }
    // RebuildTasks gives false when the output folder is not writable; it has then already failed
    // the rows and shown the message. An empty m_taskRows means every row failed in AddRowTask. In
    // both cases m_running stays false and the controls stay as they were.
    if (!RebuildTasks() || m_taskRows.empty())
        return;
    // The CPU-use choices run from idle to normal.
    m_component.SetThreadPriority(static_cast<TThreadPriority>(tpIdle + m_cpuUseCombo->currentIndex()));
    SetAvailability({.Add = false, .Remove = false, .Clear = false, .Convert = false, .Pause = true, .Stop = true,
                     .Move = false, .Settings = false});
    m_running = true;
    const int tasks = static_cast<int>(m_taskRows.size());
    // The combo's index plus one, limited to the number of tasks. Example: index 3 asks for 4
    // threads, but with 2 tasks the run uses 2. Here tasks is at least 1, so the clamp's bounds
    // are in order.
    const int threads = std::clamp(m_jobsCombo->currentIndex() + 1, 1, tasks);
    // One expected duration per task, in task order; an unknown duration is -1 (see
    // JobExpectation).
    std::vector<int64_t> durations;
    for (const TJobEntry& task : m_taskOptions)
        durations.push_back(JobExpectation(task).Duration);
    m_estimate.Start(std::move(durations), threads);
    TellDesktopRunStarts();
    ClearEstimates();
    KeepAwakeDuringRun();
    // The tasks start only after the estimate, the desktop notice and the sleep lock are in place.
    m_component.StartTask(threads);
}

bool TForm1::ToConvert(int row) const
{
    // Rows already Done are skipped, and so are rows that KeepsRestoredState holds back.
    return m_jobs.Row(row).Status != JobStatus::Done && !KeepsRestoredState(row);
}

// Sets the status and the note, then logs one line "source: reason". The engine's text is appended
// in parentheses only when it is not empty.
void TForm1::FailRow(int row, const QString& reason, const QString& engineText)
{
    m_jobs.SetStatus(row, JobStatus::Failed);
    m_jobs.SetNote(row, reason);
    QString line = UiText("***转换失败: ") + m_jobs.Row(row).Source + QStringLiteral(": ") + reason;
    if (!engineText.isEmpty())
        line += QStringLiteral(" (") + engineText + QLatin1Char(')');
    LogBlock(line);
}

void TForm1::ConvertSelectedAgain()
{
    // During a run the rows and their tasks are fixed, so the selection is ignored.
    if (Converting())
        return;
    for (const QModelIndex& index : m_jobList->selectionModel()->selectedRows()) {
        m_jobs.SetStatus(index.row(), JobStatus::Ready);
        m_jobs.SetProgress(index.row(), 0);
        m_jobs.SetCurrentTime(index.row(), QStringLiteral("0"));
        m_jobs.SetNote(index.row(), QString());
    }
}

IfOutputExists TForm1::OutputRule() const
{
    // Index 1 overwrites an existing output; every other index renames.
    return m_ifExistsCombo->currentIndex() == 1 ? IfOutputExists::Overwrite : IfOutputExists::Rename;
}

std::string TForm1::PlannedOutput(const TJobEntry& entry) const
{
    // The output file's name part joined to the output folder, then passed through
    // WithoutNewSuffix.
    return WithoutNewSuffix(JoinPath(m_outputFolder, FileNamePart(entry.Output.FileName)));
}

// The plan may hand back a path other than the planned one. Whenever OutputChoiceNotice has text
// for the choice, that text goes to the log.
std::string TForm1::ReserveOutputName(TOutputNamePlan& names, const std::string& planned, const std::string& source)
{
    const TOutputChoice choice = names.Reserve(planned, source);
    if (const std::string notice = OutputChoiceNotice(source, choice); !notice.empty())
        m_log.Append(QString::fromStdString(notice));
    return choice.Path;
}

// Registers the sources of every row before any name is reserved: joined inputs and rows that will
// not be converted are included.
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

// Reserves a name for every listed row, not only the rows to convert, and shows it in the row's
// output column. The plan is returned so that the caller can register more sources and reserve
// more names against it.
TOutputNamePlan TForm1::PlanListedOutputs()
{
    TOutputNamePlan names = RunNamePlan();
    for (int row = 0; row < m_jobs.Rows(); ++row) {
        const TJobEntry& entry = m_jobs.Table().Entry(row);
        m_jobs.SetOutput(row, QString::fromStdString(names.Reserve(PlannedOutput(entry), entry.Input.FileName).Path));
    }
    return names;
}

// m_taskRows, m_taskOptions, m_stagedOutputs and m_convertedUs are parallel vectors indexed by
// task. They are cleared together here and in OnAllDone, and AddRowTask pushes to all four at
// once.
bool TForm1::RebuildTasks()
{
    EnsureFolder(m_outputFolder);
    m_component.ClearTasks();
    m_taskRows.clear();
    m_taskOptions.clear();
    m_stagedOutputs.clear();
    m_convertedUs.clear();
    // When the folder is not writable, every row that would be converted fails with the same
    // reason and no task is added.
    if (const int error = OutputFolderError(m_outputFolder); error != 0) {
        const QString reason = FolderNotWritableText(QString::fromStdString(m_outputFolder), error);
        for (int row = 0; row < m_jobs.Rows(); ++row)
            if (ToConvert(row))
                FailRow(row, reason);
        m_world.ShowMessage(this, reason, UiText("提示"), TOutsideWorld::Icon::Warning);
        return false;
    }
    // The plan covers all sources, so each row's reservation below sees the names already taken.
    TOutputNamePlan names = RunNamePlan();
    for (int row = 0; row < m_jobs.Rows(); ++row)
        if (ToConvert(row))
            AddRowTask(row, names);
    return true;
}

// Adds one task per row in steps: check the sources, add the task, add the joined inputs, reserve
// the output name, and set the staged output. A step that fails after the task exists removes it,
// so the parallel vectors receive a row only when every step has succeeded. RebuildTasks ignores
// the result; a failed row is simply absent from m_taskRows.
bool TForm1::AddRowTask(int row, TOutputNamePlan& names)
{
    const TJobEntry& entry = m_jobs.Table().Entry(row);
    std::vector<std::string> sources{entry.Input.FileName};
    for (const TInputOptions& joined : entry.JoinedInputs)
        sources.push_back(joined.FileName);
    // Every source, the joined ones included, is checked before the component is touched, so a
    // missing file fails the row without a task.
    for (const std::string& source : sources) {
        if (!QFileInfo::exists(QString::fromStdString(source))) {
            FailRow(row, SourceMissingText(), QString::fromStdString(source));
            return false;
        }
    }
    // A copy is passed by pointer to AddTask; this copy, not entry.Input, is what m_taskOptions
    // keeps.
    TInputOptions input = entry.Input;
    const int task = m_component.AddTask(input.FileName, &input);
    if (task < 0) {
        FailRow(row, SourceUnreadableText(), QString::fromStdString(m_component.LastErrorText()));
        return false;
    }
    if (!AddJoinedInputs(task, entry)) {
        // The engine's text is read before RemoveTask runs.
        const QString engineText = QString::fromStdString(m_component.LastErrorText());
        m_component.RemoveTask(task);
        FailRow(row, SourceUnreadableText(), engineText);
        return false;
    }
    const std::string output = ReserveOutputName(names, PlannedOutput(entry), input.FileName);
    // The output column shows the reserved name even when the row fails the write check that
    // follows.
    m_jobs.SetOutput(row, QString::fromStdString(output));
    if (const int error = OutputPathError(output); error != 0) {
        m_component.RemoveTask(task);
        FailRow(row, OutputNotWritableText(QString::fromStdString(output), error));
        return false;
    }
    // The job writes under a marked name; its file takes the output's name once it completed.
    const std::string staged = StagedOutputName(output, UiText("未完成").toStdString(), names);
    TOutputOptions options = entry.Output;
    options.FileName = staged;
    if (!m_component.SetOutputFile(task, staged, &options)) {
        const QString engineText = QString::fromStdString(m_component.LastErrorText());
        m_component.RemoveTask(task);
        FailRow(row, SettingsRefusedText(), engineText);
        return false;
    }
    // Set back to the final name, so that PromoteOutput and FinishCompletedJob find the file under
    // its final name in m_taskOptions.
    options.FileName = output;
    m_taskRows.push_back(row);
    m_taskOptions.push_back({input, options, TJobEntryState::Used, entry.JoinedInputs});
    m_stagedOutputs.push_back(staged);
    // The microseconds converted so far. OnJobProgress updates them and DescribeStoppedOutput
    // reads them.
    m_convertedUs.push_back(0);
    return true;
}

bool TForm1::AddJoinedInputs(int task, const TJobEntry& entry)
{
    // Each joined entry is taken by value because AddTaskInput receives a pointer to it. Adding
    // stops at the first input that is refused.
    for (TInputOptions joined : entry.JoinedInputs)
        if (!m_component.AddTaskInput(task, joined.FileName, &joined))
            return false;
    return true;
}

// Adds the joined inputs' durations to the main one. Any unknown (negative) part makes the total
// -1 and keeps it there. Example: 60 s plus 30 s gives 90 s, but 60 s plus an unknown part gives
// -1.
TOutputExpectation TForm1::JobExpectation(const TJobEntry& job)
{
    TOutputExpectation expected = ExpectedOutput(job.Input.FileName, job.Input, job.Output);
    for (const TInputOptions& joined : job.JoinedInputs) {
        const int64_t more = ExpectedOutput(joined.FileName, joined, job.Output).Duration;
        expected.Duration = expected.Duration < 0 || more < 0 ? -1 : expected.Duration + more;
    }
    return expected;
}

// Only rows shown as Converting switch to Paused; rows still waiting keep their status.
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

// The rates restart before the component resumes, so the time spent paused does not count in the
// estimates.
void TForm1::ResumeRun()
{
    m_paused = false;
    m_pause->setEnabled(true);
    m_convert->setEnabled(false);
    // The rows read "转换中..." again with each job's next progress report.
    m_estimate.RestartRates();
    m_component.Resume();
}

// Nothing happens unless the user confirms. m_paused is cleared so that Convert starts a new run
// afterwards rather than resuming.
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
    // After StopForClose nothing more is shown.
    if (m_closing)
        return;
    const int row = RowOfTask(info.TaskIndex);
    if (row < 0)
        return;
    // A negative position counts as 0. Example: 4,000,000 µs of 8,000,000 sets the progress to 50.
    const int64_t current = std::max<int64_t>(0, info.CurrentDuration);
    // Without a known total the progress bar keeps its value, but the time column and the estimate
    // still update.
    if (info.TotalDuration > 0)
        m_jobs.SetProgress(row, static_cast<int>(current * 100 / info.TotalDuration));
    // Indexed by task, not by row.
    m_convertedUs[info.TaskIndex] = current;
    // Rounded: the last report of an 8 s clip reads 8, not 7.
    m_jobs.SetCurrentTime(row, QString::number((current + 500000) / 1000000) + SecondsSuffix());
    // A report that was on its way when the run paused does not make the row look running.
    m_jobs.SetStatus(row, m_paused ? JobStatus::Paused : JobStatus::Converting);
    m_estimate.Progress(info.TaskIndex, current, info.TotalDuration, m_world.MonotonicMs());
    // The launcher gets a fraction from 0 to 1 when the total is known, and 0 otherwise.
    m_launcher->JobProgress(info.TaskIndex, info.TotalDuration > 0 ? double(current) / info.TotalDuration : 0.0);
    ShowEstimates();
}

void TForm1::OnJobTerminate(const TTerminateInfo& info)
{
    if (m_closing)
        return;
    // A negative task index marks the end of the whole run.
    if (info.TaskIndex < 0) {
        OnAllDone();
        return;
    }
    const int row = RowOfTask(info.TaskIndex);
    m_estimate.Finished(info.TaskIndex);
    m_launcher->JobEnded(info.TaskIndex);
    m_jobs.SetRemaining(row, QString());
    ShowEstimates();
    // The staged file is renamed first. If that fails, the row is already failed, and neither the
    // check nor the 100 % follows.
    if (info.Completed) {
        if (!PromoteOutput(info.TaskIndex, row))
            return;
        FinishCompletedJob(info.TaskIndex, row, info.StreamSpans);
        m_jobs.SetProgress(row, 100);
    } else if (info.ErrorFlag) {
        if (row >= 0)
            FailRow(row, ConversionFailedText(), QString::fromStdString(info.ErrorMessage));
    } else {
        DescribeStoppedOutput(info.TaskIndex, row);
    }
}

// Renames the staged file to the task's final name. On an error the row fails, with the staged
// name as the engine text so that the file can be found.
bool TForm1::PromoteOutput(int taskIndex, int row)
{
    const int error = PromoteStagedOutput(m_stagedOutputs.at(taskIndex), m_taskOptions.at(taskIndex).Output.FileName);
    if (error == 0)
        return true;
    if (row >= 0)
        FailRow(row, OutputNotRenamedText(error), QString::fromStdString(m_stagedOutputs[taskIndex]));
    return false;
}

void TForm1::DescribeStoppedOutput(int taskIndex, int row)
{
    const QString kept = QString::fromStdString(m_stagedOutputs.at(taskIndex));
    // There is no note when the stopped job left no file behind.
    if (row < 0 || !QFileInfo(kept).isFile())
        return;
    const int64_t total = JobExpectation(m_taskOptions.at(taskIndex)).Duration;
    // Rounds to the nearest second: 12,600,000 µs reads 13.
    const auto seconds = [](int64_t us) { return QString::number((us + 500000) / 1000000); };
    // The total is given only when it is known.
    const QString note = total > 0 ? UiText("已停止：保留了已转换的 %1 秒（共 %2 秒），文件名为 %3")
                                         .arg(seconds(m_convertedUs[taskIndex]), seconds(total), QFileInfo(kept).fileName())
                                   : UiText("已停止：保留了已转换的 %1 秒，文件名为 %2")
                                         .arg(seconds(m_convertedUs[taskIndex]), QFileInfo(kept).fileName());
    m_jobs.SetNote(row, note);
    m_log.Append(m_jobs.Row(row).Source + QStringLiteral(": ") + note);
}

void TForm1::FinishCompletedJob(int taskIndex, int row, const std::vector<TStreamSpan>& spans)
{
    if (row < 0)
        return;
    const TJobEntry& job = m_taskOptions.at(taskIndex);
    // The source's modification time is carried over before the file is checked.
    KeepSourceModificationTime(job.Input.FileName, job.Output.FileName);
    // Held against what the run read of its sources; against what they state where it kept nothing.
    const TOutputExpectation fromRun = ExpectedFromRun(spans, job.Output);
    const TOutputCheck check =
        CheckOutput(job.Output.FileName, fromRun.Duration >= 0 ? fromRun : JobExpectation(job));
    // A passed check marks the row Done, records it for the folder watch and, when the box is
    // checked, moves the sources to the trash. A failed check marks the row CheckFailed with the
    // fault as its note.
    if (check.Passed()) {
        m_jobs.SetStatus(row, JobStatus::Done);
        if (const QString problem = m_folderWatch->Converted(job.Input.FileName, job.Output.FileName);
            !problem.isEmpty())
            LogBlock(UiText("***监视记录无法写入: ") + problem);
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
    // The trash step's note replaces the row's note, and each problem goes to the log.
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
    // A negative estimate means it is not known yet, and the cell is cleared.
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
    // The m_running check makes a second all-done notification do nothing.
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
        // A std::logic_error from ClearTasks is logged instead of ending the cleanup, so the state
        // below is still reset.
        m_component.ClearTasks();
    } catch (const std::logic_error& error) {
        LogBlock(QString::fromUtf8(error.what()));
    }
    m_taskRows.clear();
    m_taskOptions.clear();
    m_stagedOutputs.clear();
    m_convertedUs.clear();
    ClearEstimates();
    // The sleep lock is released before the after-all action, which may be the power-off request.
    m_sleepLock.reset();
    TellDesktopRunEnded();
    RunAfterAllAction();
    // Files that became ready in the watched folder during the run.
    if (m_folderWatch->Active())
        QTimer::singleShot(0, this, &TForm1::AddWatchedFiles);
}

void TForm1::RunAfterAllAction()
{
    // Index 0, and any index not named in the switch, does nothing.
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
    // Trailing CR and LF characters are removed, so the log gets one line per message, written as
    // "#thread.level: text".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    m_log.Append(QLatin1Char('#') + QString::number(threadId) + QLatin1Char('.') +
                 QString::number(static_cast<int>(level)) + QStringLiteral(": ") + text);
}

void TForm1::StopForClose()
{
    // Runs only once, even when the close is requested again.
    if (m_closing)
        return;
    m_closing = true;
    // Notifications first, then the jobs: nothing more reaches the window, no after-all action
    // runs, and every running job still finishes its file.
    m_component.OnProgress = nullptr;
    m_component.OnTerminate = nullptr;
    // m_running is still true here, and OnAllDone will not run, because the terminate notification
    // was cleared above.
    if (m_running)
        m_component.Stop(true);
    m_sleepLock.reset();
    FFLogger().SetOnLog(nullptr);
    m_mailbox->Close();
}

}  // namespace vantrel
