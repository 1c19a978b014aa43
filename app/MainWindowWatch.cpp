// The main window's watch folder: choosing it and its format, and adding its new files as rows
// that are converted at once.
#include "app/MainWindow.h"

#include "app/ChooserWindow.h"
#include "app/SettingsWindow.h"
#include "conversion/OutputNaming.h"
#include "ui/UiText.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace vantrel {

void TForm1::ToggleWatchFolder()
{
    if (m_folderWatch->Active()) {
        LogBlock(UiText("停止监视文件夹: ") + m_folderWatch->Folder());
        m_folderWatch->Stop();
        m_watchAction->setChecked(false);
        m_watchedFolder->clear();
        return;
    }
    m_watchAction->setChecked(false);
    if (!m_dialogs.Chooser || !m_dialogs.Settings || !EnsureMediaLibraries())
        return;
    const QString folder = m_world.ChooseFolder(this, UiText("选择要监视的文件夹"), QString());
    if (folder.isEmpty())
        return;
    // The format and settings are chosen as for a batch: the folder stands for its files.
    m_dialogs.Settings->PrepareCut(false);
    m_outputSettings.Reset();
    m_outputSettings.SourceFile = folder.toStdString();
    const bool chosen = m_dialogs.Chooser->RunModal();
    update();
    if (!chosen)
        return;
    m_folderWatch->Start(folder, m_outputSettings);
    m_watchAction->setChecked(true);
    m_watchedFolder->setText(UiText("监视中: ") + folder);
    LogBlock(UiText("开始监视文件夹: ") + folder);
}

void TForm1::AddWatchedFiles()
{
    // During a run the files wait: the run's rows and names are fixed until it ends.
    if (!m_folderWatch->Active() || m_running || !m_addButton->isEnabled())
        return;
    const std::vector<TWatchedFile> ready = m_folderWatch->TakeReady();
    if (ready.empty())
        return;
    TOutputNamePlan names = PlanListedOutputs();
    for (const TWatchedFile& file : ready)
        names.AddSource(file.Path);
    int added = 0;
    for (const TWatchedFile& file : ready) {
        // Files that are no media are left out with a line in the log, without a box: nobody
        // may be at the screen.
        const TInputOptions source = SourceInputOptions(file.Path);
        TAVProbe& probe = m_component.Probe();
        if (!probe.LoadFile(source.FileName, source.FileFormat)) {
            LogBlock(UiText("***文件打开失败 ") + QString::fromStdString(probe.LastErrorText()));
            continue;
        }
        probe.Close();
        if (m_jobs.Full()) {
            LogBlock(UiText("转换列表已满，请先清空列表再添加文件！"));
            break;
        }
        m_outputSettings = m_folderWatch->Settings();
        m_outputSettings.SourceFile = file.Path;
        if (AddFile(file.Path, AddMode::Batch, names) == AddOutcome::Added)
            ++added;
    }
    m_jobs.Renumber();
    if (added > 0)
        StartRun();
}

}  // namespace vantrel
