// The main window's job list: adding one file or several, removing, clearing, moving, selecting,
// and the information action.
#include "app/MainWindow.h"

#include "app/ChooserWindow.h"
#include "app/DroppedFiles.h"
#include "app/InfoForm.h"
#include "app/MediaInfoTexts.h"
#include "app/OpenFilters.h"
#include "app/SettingsWindow.h"
#include "base/ProgramFolder.h"
#include "conversion/JoinCheck.h"
#include "conversion/RecordingDate.h"
#include "media/SourceFileCheck.h"
#include "profiles/EngineOptions.h"
#include "ui/TrackBar.h"
#include "ui/UiText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace vantrel {
namespace {

QString PromptTitle() { return UiText("提示"); }
// Interval at which files handed over by another start check again for an open modal dialog.
constexpr int kModalRetryMs = 500;
QString OpenCaption() { return UiText("打开"); }
QString ListFullMessage() { return UiText("转换列表已满，请先清空列表再添加文件！"); }

// The suffix after the last dot, upper-cased: "clip.final.mp4" gives "MP4" and a name without a
// dot gives an empty string.
QString Extension(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).suffix().toUpper();
}

// An empty path is never taken as an existing file.
bool IsExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

bool TForm1::RefusedAsNoRegularFile(const QString& path)
{
    // A folder, FIFO or device is never opened: a conversion would block on it or read it
    // without end. A missing file keeps its own rule (the add or the batch ends quietly).
    const QFileInfo info(path);
    // Empty, missing and regular paths are all left to the caller, so only something that exists
    // but is no regular file is refused here.
    if (path.isEmpty() || !info.exists() || info.isFile())
        return false;
    LogBlock(UiText("***文件打开失败 ") + QString::fromStdString(SourceFileProblem(path.toStdString())));
    m_world.ShowMessage(this, UiText("无法识别的音频或视频文件！") + path, PromptTitle(),
                        TOutsideWorld::Icon::Information);
    return true;
}

bool TForm1::EnsureMediaLibraries()
{
    // The libraries are loaded from the program folder's LibAV folder on first need only; a failed
    // load leaves its error in the activity log and the caller's add stops.
    if (m_component.MediaLibrariesLoaded() || m_component.LoadMediaLibraries(ProgramFolder() + "/LibAV"))
        return true;
    m_log.Append(QString::fromStdString(m_component.LastErrorText()));
    return false;
}

bool TForm1::TableFull()
{
    if (!m_jobs.Full())
        return false;
    m_world.ShowMessage(this, ListFullMessage(), PromptTitle(), TOutsideWorld::Icon::Information);
    return true;
}

// Blank lines around the entry set it apart from its neighbours in the log.
void TForm1::LogBlock(const QString& line)
{
    m_log.Append(QString());
    m_log.Append(line);
    m_log.Append(QString());
}

void TForm1::AddOneFile()
{
    if (!m_dialogs.Chooser || !m_dialogs.Settings)
        return;
    // The single-file add prepares the settings dialog for cutting, while the batch adds pass
    // false. The pending settings are reset before the checks, so a cancelled add leaves nothing
    // from the previous one.
    m_dialogs.Settings->PrepareCut(true);
    m_outputSettings.Reset();
    if (!EnsureMediaLibraries() || TableFull())
        return;
    const QString file = m_world.OpenFile(this, OpenCaption(), OpenDialogFilters());
    // The refusal runs first, so a folder gets its message. A missing or empty path then ends
    // quietly, and an unreadable file is logged and shown by MediaFilesOf.
    if (RefusedAsNoRegularFile(file) || !IsExistingFile(file) || MediaFilesOf({file}).isEmpty())
        return;
    // The chooser and the settings dialog read the source from the pending settings, so it has to
    // be set before RunModal.
    m_outputSettings.SourceFile = file.toStdString();
    const bool chosen = m_dialogs.Chooser->RunModal();
    update();
    if (!chosen)
        return;
    // The plan holds the names the listed rows will get, so the new output avoids them.
    TOutputNamePlan names = PlanListedOutputs();
    AddFile(file.toStdString(), AddMode::SingleFile, names);
}

void TForm1::AddSeveralFiles()
{
    if (!m_dialogs.Chooser || !m_dialogs.Settings)
        return;
    m_dialogs.Settings->PrepareCut(false);
    m_outputSettings.Reset();
    if (!EnsureMediaLibraries() || TableFull())
        return;
    const QStringList files = m_world.OpenFiles(this, OpenCaption(), OpenDialogFilters());
    if (files.isEmpty())
        return;
    // In the dialog's order.
    AddBatch(files);
}

void TForm1::AddFiles(const QStringList& paths)
{
    // The add button being disabled stands for a state in which no file can be added.
    if (!m_dialogs.Chooser || !m_dialogs.Settings || !m_addButton->isEnabled())
        return;
    // Folders are expanded before any check, so a drop that yields no files asks for nothing.
    const QStringList files = FilesToAdd(paths);
    if (files.isEmpty())
        return;
    m_dialogs.Settings->PrepareCut(false);
    m_outputSettings.Reset();
    if (!EnsureMediaLibraries() || TableFull())
        return;
    AddBatch(files);
}

QStringList TForm1::MediaFilesOf(const QStringList& files)
{
    QStringList media;
    QStringList refused;
    TAVProbe& probe = m_component.Probe();
    for (const QString& file : files) {
        // Missing files pass through here and are handled later by the add's own rule, which ends
        // the batch at them.
        if (!QFileInfo::exists(file)) {
            media << file;
            continue;
        }
        std::string problem = SourceFileProblem(file.toStdString());
        if (problem.empty()) {
            const TInputOptions source = SourceInputOptions(file.toStdString());
            // Each probe that succeeds is closed at once; only the verdict is kept.
            if (probe.LoadFile(source.FileName, source.FileFormat)) {
                probe.Close();
                media << file;
                continue;
            }
            problem = probe.LastErrorText();
        }
        LogBlock(UiText("***文件打开失败 ") + QString::fromStdString(problem));
        refused << file;
    }
    if (refused.size() == 1) {
        m_world.ShowMessage(this, UiText("无法识别的音频或视频文件！") + refused.first(), PromptTitle(),
                            TOutsideWorld::Icon::Information);
    } else if (refused.size() > 1) {
        // One message for the whole batch; a long list is cut, the log names every file.
        constexpr int kNamesShown = 15;
        // With 20 refused files the message names the first 15, followed by "…".
        QStringList names = refused.mid(0, kNamesShown);
        if (refused.size() > kNamesShown)
            names << QStringLiteral("…");
        m_world.ShowMessage(this,
                            UiText("%n个文件不是可以识别的音频或视频文件，没有添加：", static_cast<int>(refused.size())) +
                                QStringLiteral("\n") + names.join(QLatin1Char('\n')),
                            PromptTitle(), TOutsideWorld::Icon::Information);
    }
    return media;
}

void TForm1::TakeFilesFromAnotherStart(const QStringList& paths)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!paths.isEmpty())
        AddFilesWhenNoDialogIsOpen(paths);
}

void TForm1::AddFilesWhenNoDialogIsOpen(const QStringList& paths)
{
    // A chooser, a question or a file dialog of this window is open: the files wait for it.
    if (QApplication::activeModalWidget()) {
        // The paths are copied into the retry, and the check repeats every 500 ms until no modal
        // widget is open.
        QTimer::singleShot(kModalRetryMs, this, [this, paths] { AddFilesWhenNoDialogIsOpen(paths); });
        return;
    }
    AddFiles(paths);
}

void TForm1::AddBatch(const QStringList& candidates)
{
    // The chooser opens only when at least one file can be read as media.
    const QStringList files = MediaFilesOf(candidates);
    if (files.isEmpty())
        return;
    // The settings dialog shows the first file of the batch as its source.
    m_outputSettings.SourceFile = files.first().toStdString();
    const bool chosen = m_dialogs.Chooser->RunModal();
    update();
    if (!chosen)
        return;

    // In row order; a missing file or one the component refuses ends the batch, and its rows
    // keep their empty numbers until the next renumbering.
    TOutputNamePlan names = PlanListedOutputs();
    // Every source of the batch is known to the plan before any name is reserved, so an earlier
    // file's output can never take the name of a later source.
    for (const QString& file : files)
        names.AddSource(file.toStdString());
    for (const QString& file : files) {
        if (RefusedAsNoRegularFile(file))
            continue;
        if (!IsExistingFile(file))
            return;
        if (AddFile(file.toStdString(), AddMode::Batch, names) == AddOutcome::BatchEnds)
            return;
    }
    m_jobs.Renumber();
    if (m_jobs.Rows() > 0)
        SelectRow(m_jobs.Rows() - 1);
}

// The probe failing skips only this file. A full table or a task the component cannot create ends
// the batch. A failed output setting drops a single file, but it keeps a batch file as a row
// without a task.
TForm1::AddOutcome TForm1::AddFile(const std::string& source, AddMode mode, TOutputNamePlan& names)
{
    const bool single = mode == AddMode::SingleFile;
    const QString sourceText = QString::fromStdString(source);
    m_outputSettings.SourceFile = source;
    const TInputOptions sourceOptions = SourceInputOptions(source);
    TAVProbe& probe = m_component.Probe();
    if (!probe.LoadFile(sourceOptions.FileName, sourceOptions.FileFormat)) {
        LogBlock(UiText("***文件打开失败 ") + QString::fromStdString(probe.LastErrorText()));
        m_world.ShowMessage(this, UiText("无法识别的音频或视频文件！") + sourceText, PromptTitle(),
                            TOutsideWorld::Icon::Information);
        return AddOutcome::Skipped;
    }
    probe.Close();
    // A batch can fill the last entries of the table.
    if (TableFull())
        return AddOutcome::BatchEnds;

    // A single file keeps the name chosen in the dialog; a batch file gets a path in the output
    // folder built from its source and the chosen output.
    const std::string planned = single ? m_outputSettings.OutputFile
                                       : BatchOutputPath(m_outputFolder, source, m_outputSettings.OutputFile);
    const std::string output = ReserveOutputName(names, planned, source);
    // The reserved name goes back into the pending settings so the single file's options carry it.
    if (single)
        m_outputSettings.OutputFile = output;
    TJobOptions job = SettingsToEngineOptions(m_outputSettings, output, mode);
    // The recording date goes onto the output options that the row stores as well as the task.
    CarryRecordingDate(source, job.Output);

    // The component gets copies, so whatever it does through these pointers leaves the options
    // stored with the row untouched.
    TInputOptions taskInput = job.Input;
    const int task = m_component.AddTask(source, &taskInput);
    if (task < 0) {
        LogBlock(UiText("***打开文件失败: ") + QString::fromStdString(m_component.LastErrorText()));
        return AddOutcome::BatchEnds;
    }
    // The last added file becomes the preview source.
    m_previewFile = sourceText;
    TOutputOptions taskOutput = job.Output;
    if (!m_component.SetOutputFile(task, output, &taskOutput)) {
        m_component.RemoveTask(task);
        LogBlock(UiText("***不能进行正常转换: ") + QString::fromStdString(m_component.LastErrorText()));
        // A single file is not listed; a file of a batch is, and the run tries it again.
        if (single)
            return AddOutcome::Skipped;
    }

    TJobRow row;
    row.Source = sourceText;
    row.SourceFormat = Extension(source);
    row.TargetFormat = Extension(output);
    row.Output = QString::fromStdString(output);
    // The row keeps the engine options, from which a run can rebuild its task.
    m_jobs.Append(row, job.Input, job.Output);
    // A batch renumbers and selects once at its end instead of once per file.
    if (single) {
        m_jobs.Renumber();
        SelectRow(m_jobs.Rows() - 1);
    }
    LogBlock(UiText("装入成功."));
    SetAvailability({.Add = true, .Remove = true, .Clear = true, .Convert = true, .Pause = false, .Stop = false,
                     .Move = true, .Settings = true});
    return AddOutcome::Added;
}

void TForm1::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0) {
        m_world.ShowMessage(this, UiText("请先选择您需要删除的项目！"), PromptTitle(),
                            TOutsideWorld::Icon::Information);
        return;
    }
    // The flag keeps the selection changes below from loading a preview, and the player closes
    // before its file's row goes.
    m_suppressPreview = true;
    m_player.Close(true);
    // The tasks made while adding are still held only while every row has its own.
    if (m_jobs.Row(row).Status == JobStatus::Ready && m_component.TaskCount() >= m_jobs.Rows())
        m_component.RemoveTask(row);
    m_jobs.Remove(row);
    m_jobList->selectionModel()->clear();
    m_jobs.Renumber();
    // Names are planned again because rows after the removed one may now get different output
    // names.
    PlanListedOutputs();
    const bool rowsLeft = m_jobs.Rows() > 0;
    // Removed entries come back only with a clear, so once they have used the table up "清空"
    // stays available even for an empty list.
    SetAvailability({.Add = true, .Remove = false, .Clear = rowsLeft || m_jobs.Full(), .Convert = rowsLeft,
                     .Pause = false, .Stop = false, .Move = rowsLeft, .Settings = true});
    m_suppressPreview = false;
    ClosePreview();
    m_jobList->setFocus();  // not on the next button, where a key press would act on it
}

void TForm1::ClearList()
{
    // Only rows not yet Done count toward the question, e.g. 3 rows with 1 done ask about 2; a
    // list with all rows done is cleared without asking.
    int notDone = 0;
    for (int row = 0; row < m_jobs.Rows(); ++row)
        notDone += m_jobs.Row(row).Status != JobStatus::Done;
    if (notDone > 0 &&
        !m_world.AskOkCancel(this, UiText("列表中还有 %1 个文件没有转换完成，确实要清空列表吗？").arg(notDone),
                             PromptTitle(), TOutsideWorld::Icon::Information))
        return;
    m_outputSettings.Reset();
    // Tasks, preview and rows all go, and the table's removed entries become usable again.
    m_component.ClearTasks();
    ClosePreview();
    m_jobs.Clear();
    SetAvailability({.Add = true, .Remove = false, .Clear = false, .Convert = false, .Pause = false, .Stop = false,
                     .Move = false, .Settings = true});
}

void TForm1::MoveUp()
{
    MoveSelected(-1);
}

void TForm1::MoveDown()
{
    MoveSelected(1);
}

void TForm1::MoveSelected(int step)
{
    const int row = SelectedRow();
    const int target = row + step;
    // Moves past either end are ignored, e.g. step -1 on row 0.
    if (row < 0 || target < 0 || target >= m_jobs.Rows())
        return;
    m_suppressPreview = true;
    m_jobs.Swap(row, target);
    SelectRow(target);
    m_jobs.Renumber();
    // The two swapped rows swap their output names too, since names follow row order.
    PlanListedOutputs();
    m_suppressPreview = false;
}

int TForm1::SelectedRow() const
{
    const QModelIndexList rows = m_jobList->selectionModel()->selectedRows();
    // -1 means nothing is selected; with several selected rows this is the first the selection
    // model lists.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TForm1::SelectRow(int row)
{
    const QModelIndex first = m_jobs.index(row, 0);
    // Whole rows are selected and any other selection is replaced; callers that must not load a
    // preview set m_suppressPreview around the call.
    m_jobList->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_jobList->scrollTo(first);
    m_jobList->setFocus();
}

void TForm1::RowSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (!Converting())
        SetRemoveAvailable(true);
    m_trackBar->setValue(0);
    // The preview source follows the selection even while previews are suppressed, so the next
    // preview opens the selected row.
    m_previewFile = m_jobs.Row(row).Source;
    if (m_suppressPreview)
        return;
    LoadPreview();
    // Marks a preview loaded by a mouse press, so that the press's click does not load it again.
    if (m_listPressed)
        m_previewLoadedByPress = true;
}

void TForm1::JoinSelected()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_jobList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorting puts the sources in list order, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    if (rows.size() < 2) {
        m_world.ShowMessage(this, UiText("请先选择要合并的多个文件！"), PromptTitle(), TOutsideWorld::Icon::Information);
        return;
    }
    std::vector<std::string> sources;
    for (const int row : rows) {
        sources.push_back(m_jobs.Table().Entry(row).Input.FileName);
        // A row that is already joined contributes all its parts, so joining it again keeps them.
        for (const TInputOptions& joined : m_jobs.Table().Entry(row).JoinedInputs)
            sources.push_back(joined.FileName);
    }
    // A non-empty text names why the sources cannot be joined, and the list stays unchanged.
    if (const std::string mismatch = JoinMismatch(sources); !mismatch.empty()) {
        m_world.ShowMessage(this, UiText("不能合并：") + QString::fromStdString(mismatch), PromptTitle(),
                            TOutsideWorld::Icon::Information);
        return;
    }
    m_suppressPreview = true;
    // The rows no longer have a task each: the run makes every task again from the table.
    m_component.ClearTasks();
    m_jobs.Join(rows);
    m_jobs.Renumber();
    PlanListedOutputs();
    // The lowest of the joined rows' indices is selected, and it also names the joined row in the
    // log.
    SelectRow(rows.front());
    m_suppressPreview = false;
    LogBlock(UiText("合并成功: ") + m_jobs.Row(rows.front()).Source);
}

void TForm1::ShowInformation()
{
    const int row = SelectedRow();
    if (m_jobs.Rows() == 0 || row < 0)
        return;
    const QString source = m_jobs.Row(row).Source;
    // A source that is missing or no regular file opens no dialog.
    if (IsExistingFile(source))
        OpenInformationDialog(source);
}

void TForm1::OpenInformationDialog(const QString& source)
{
    if (!m_dialogs.Information)
        return;
    if (!EnsureMediaLibraries())
        return;
    const TInputOptions input = SourceInputOptions(source.toStdString());
    TAVProbe& probe = m_component.Probe();
    if (!probe.LoadFile(input.FileName, input.FileFormat)) {
        LogBlock(UiText("***文件打开失败 ") + QString::fromStdString(probe.LastErrorText()));
        return;
    }
    // The texts are cut from the probe before it is closed, and the modal dialog shows them.
    TMediaInfoTexts texts = CutMediaInfoTexts(ProbeResults(probe));
    probe.Close();
    m_dialogs.Information->SetTexts(std::move(texts));
    m_dialogs.Information->exec();
}

}  // namespace vantrel
