// The window's side of moving sources to the trash once a job's output has passed its check: every
// source of the job (a joined job has several) goes, and the row says where they went.
#pragma once

#include "app/JobTable.h"

#include <QString>
#include <QStringList>

namespace vantrel {

struct TTrashedSources {
    QString Note;          // for the row's tooltip: where the sources are now
    QStringList Problems;  // a line for the activity log per source that stayed
};

TTrashedSources TrashJobSources(const TJobEntry& job);

}  // namespace vantrel
