/*
 * Sends the job's main input and each joined input to TrashVerifiedSource, with the job's output
 * file name. The names of trashed sources are joined into one tooltip note, and every source that
 * stays adds its own log line with its error.
 */
#include "app/TrashAfterCheck.h"

#include "conversion/SourceTrash.h"
#include "ui/UiText.h"

namespace vantrel {

TTrashedSources TrashJobSources(const TJobEntry& job)
{
    std::vector<std::string> sources{job.Input.FileName};
    for (const TInputOptions& joined : job.JoinedInputs)
        sources.push_back(joined.FileName);
    TTrashedSources outcome;
    QStringList moved;
    for (const std::string& source : sources) {
        const TTrashResult trashed = TrashVerifiedSource(source, job.Output.FileName);
        if (trashed.Moved())
            moved << QString::fromStdString(trashed.TrashedAs);
        else
            outcome.Problems << UiText("***源文件未移到回收站: ") + QString::fromStdString(source) +
                                    QStringLiteral(": ") + QString::fromStdString(trashed.Error);
    }
    if (!moved.isEmpty())
        outcome.Note = UiText("源文件已移到回收站：") + moved.join(QStringLiteral(", "));
    return outcome;
}

}  // namespace vantrel
