// The main window's job list kept across program runs: saved on every change, and offered back
// after a program that ended without finishing its run.
#include "app/MainWindow.h"

#include "app/QueueStore.h"
#include "ui/UiText.h"

namespace vantrel {

void TForm1::KeepQueue()
{
    m_queueStore = std::make_unique<TQueueStore>(QString::fromStdString(m_places.QueueFile));
    m_queueStore->Follow(m_jobs);
}

void TForm1::OfferRestore()
{
    std::optional<std::vector<TSavedRow>> saved = m_queueStore->Unfinished();
    m_queueStore->Forget();
    if (!saved || m_jobs.Rows() > 0)
        return;
    if (!m_world.AskOkCancel(this, UiText("恢复上次未完成的转换列表？"), UiText("提示信息"),
                             TOutsideWorld::Icon::Information)) {
        m_queueStore->Discard();
        return;
    }
    bool unfinished = false;
    for (TSavedRow& row : *saved) {
        const QString& status = row.Row.Status;
        const bool finished = status == JobStatus::Done || status == JobStatus::CheckFailed;
        // The run had opened the outputs of all its rows under temporary names: what the
        // unfinished ones left goes, and an interrupted row starts again from the beginning.
        if (!finished)
            RemovePartialOutputs(m_outputFolder, row.Entry.Output.FileName);
        if (status == JobStatus::Converting || status == JobStatus::Paused)
            row.Row.Status = JobStatus::Ready;
        row.Row.Progress = status == JobStatus::Done ? 100 : 0;
        unfinished = unfinished || !finished;
        RestoreRow(row);
    }
    m_jobs.Renumber();
    LogBlock(UiText("恢复上次未完成的转换列表: ") + QString::number(m_jobs.Rows()));
    SetAvailability({.Add = true, .Remove = true, .Clear = true, .Convert = true, .Pause = false, .Stop = false,
                     .Move = true, .Settings = true});
    if (!unfinished || !EnsureMediaLibraries())
        return;
    // The rows already converted keep their outputs; the run goes on with the others.
    m_continuing = true;
    StartRun();
    m_continuing = false;
}

void TForm1::RestoreRow(const TSavedRow& saved)
{
    TJobRow row = saved.Row;
    row.Joined.clear();
    if (!m_jobs.Append(row, saved.Entry.Input, saved.Entry.Output))
        return;
    std::vector<int> joined{m_jobs.Rows() - 1};
    for (const TInputOptions& input : saved.Entry.JoinedInputs) {
        TJobRow part;
        part.Source = QString::fromStdString(input.FileName);
        if (m_jobs.Append(part, input, saved.Entry.Output))
            joined.push_back(m_jobs.Rows() - 1);
    }
    m_jobs.Join(joined);
}

bool TForm1::KeepsRestoredState(int row) const
{
    const QString& status = m_jobs.Row(row).Status;
    return m_continuing && (status == JobStatus::Done || status == JobStatus::CheckFailed);
}

}  // namespace vantrel
