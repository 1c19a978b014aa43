// TQueueStore: the job list kept in the user's state folder (sources, engine options, output
// names, row states, and whether a run was going on), written through a temporary file and a
// rename on every change, so that a crash, a kill or a power cut loses nothing; and the list the
// last program left when it ended without finishing its run.
#pragma once

#include "app/JobListModel.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

struct TSavedRow {
    TJobRow Row;
    TJobEntry Entry;
};

// $XDG_STATE_HOME/vantrel/queue.json, else ~/.local/state/vantrel/queue.json.
QString DefaultQueueFile();

class TQueueStore : public QObject {
public:
    // Keeps the list in `file`; an empty name keeps nothing. Reads what the last program left
    // first, before anything is written over it.
    explicit TQueueStore(QString file);

    // Saves the list whenever rows come, go, move or change their status.
    void Follow(const TJobListModel& jobs);
    // A run starts or ends; a list saved while running counts as unfinished.
    void SetRunning(bool running);

    // The rows the last program left when it ended during a run; none otherwise.
    const std::optional<std::vector<TSavedRow>>& Unfinished() const { return m_unfinished; }
    // Forgets the saved list: Discard also removes it from the file.
    void Forget() { m_unfinished.reset(); }
    void Discard();

private:
    void Save();
    std::optional<std::vector<TSavedRow>> ReadUnfinished() const;

    QString m_file;
    const TJobListModel* m_jobs = nullptr;
    bool m_running = false;
    std::optional<std::vector<TSavedRow>> m_unfinished;
};

// Removes what an interrupted conversion left under a temporary name in `folder` (".NAME.part..."
// for the output `output` and its "(New_n)" variants, and the temporary files that no living
// writer holds); the final names are never touched.
void RemovePartialOutputs(const std::string& folder, const std::string& output);

}  // namespace vantrel
