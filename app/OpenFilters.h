// The file filters of the main window's open dialogs, as Qt name filters that match any letter case.
#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// The 23 entries in dialog order, each "label (patterns)"; the first is selected by default.
QStringList OpenDialogFilters();

// The extensions the filters name, lower case without the dot ("avi", "mts", ...), each once; the
// "all files" entry adds none.
QStringList MediaExtensions();

// "*.MTS" -> "*.[mM][tT][sS]": the pattern for a file system whose names are case-sensitive, so
// that a camcorder's "CLIP.MTS" and a renamed "clip.mts" both show.
QString AnyCasePattern(const QString& pattern);

}  // namespace vantrel
