/*
 * Reads and writes the command line under the AfterAll section's Command key through TIniFile, and
 * starts the command as a QProcess parented to `owner`. The process deletes itself through
 * deleteLater once it fails to start or finishes, and both outcomes are reported through `log`.
 */
#include "app/AfterRunCommand.h"

#include "profiles/IniFile.h"
#include "ui/UiText.h"

#include <QProcess>

namespace vantrel {
namespace {

constexpr const char* kSection = "AfterAll";
constexpr const char* kKey = "Command";

}  // namespace

QString SavedAfterRunCommand(const std::string& settingsFile)
{
    // A missing key gives the empty default, which callers treat as no command chosen.
    const std::string value = TIniFile(settingsFile).ReadString(kSection, kKey, "");
    return QString::fromStdString(value);
}

bool SaveAfterRunCommand(const std::string& settingsFile, const QString& commandLine)
{
    try {
        TIniFile(settingsFile).WriteString(kSection, kKey, commandLine.toStdString());
        return true;
    } catch (const TIniWriteError&) {
        return false;
    }
}

void StartAfterRunCommand(const QString& commandLine, const QString& folder, const TRunCounts& counts,
                          QObject* owner, std::function<void(const QString&)> log)
{
    QStringList words = QProcess::splitCommand(commandLine);
    // An empty or all-blank line splits into no words, so nothing starts and only the failure line
    // is logged.
    if (words.isEmpty()) {
        log(UiText("***无法运行命令: ") + commandLine);
        return;
    }
    const QString program = words.takeFirst();
    auto* process = new QProcess(owner);
    process->setProgram(program);
    // For example, `notify-send 'All done'` with folder /out, 3 done and 1 failed runs notify-send
    // with the arguments "All done", /out, 3 and 1.
    process->setArguments(words << folder << QString::number(counts.Done) << QString::number(counts.Failed));
    // The command's output goes straight to the program's own stdout and stderr instead of being
    // buffered.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, commandLine, log](QProcess::ProcessError error) {
        // After any other error, finished still follows and does the logging and the deletion, so
        // only a failed start is handled here.
        if (error != QProcess::FailedToStart)
            return;
        log(UiText("***无法运行命令: ") + commandLine + QStringLiteral(": ") + process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, commandLine, log](int code, QProcess::ExitStatus status) {
                         log(status == QProcess::NormalExit
                                 ? UiText("命令已结束，退出码 %1: %2").arg(code).arg(commandLine)
                                 : UiText("***命令异常结束: ") + commandLine);
                         process->deleteLater();
                     });
    process->start();
}

}  // namespace vantrel
