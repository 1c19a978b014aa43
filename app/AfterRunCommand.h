// The after-all action "运行命令...": the user's command line, kept in system.ini, run once a run
// has ended with the output folder and the counts as its last arguments. The line is split into
// words as a shell would quote them, but no shell runs it; its exit code goes to the log.
#pragma once

#include "app/RunNotifier.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace vantrel {

// The command line kept in the settings file; empty when none was chosen.
QString SavedAfterRunCommand(const std::string& settingsFile);
// Keeps the command line; false when the settings file refused it.
bool SaveAfterRunCommand(const std::string& settingsFile, const QString& commandLine);

// Starts `commandLine` with `folder`, the done and the failed count appended as arguments and
// returns at once; `log` gets a line when it cannot start and one with its exit code when it ends.
void StartAfterRunCommand(const QString& commandLine, const QString& folder, const TRunCounts& counts,
                          QObject* owner, std::function<void(const QString&)> log);

}  // namespace vantrel
