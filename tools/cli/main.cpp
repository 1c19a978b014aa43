// vantrel-cli: the headless batch converter. Each file on the command line is converted with one
// catalogue format through the settings-dialog model and the conversion component, as the
// application converts the files of its job list; or a batch is planned into a manifest whose
// entries other machines convert one by one (ManifestActions.h).
#include "BatchRun.h"
#include "CatalogueText.h"
#include "CliArguments.h"
#include "ExitStatus.h"
#include "LogRoute.h"
#include "ManifestActions.h"
#include "OutputFolder.h"
#include "ProfileChoice.h"
#include "ProgressDisplay.h"
#include "SourceProfile.h"
#include "WatchRun.h"

#include "base/MainThread.h"
#include "base/ProgramFolder.h"
#include "conversion/FFmpegVCL.h"
#include "conversion/OutputNamePlan.h"
#include "profiles/SettingsFile.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::cli;

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

// The first Ctrl-C stops the run cleanly; a second one ends the process at once.
void CatchInterrupts()
{
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int RunTaskWithInterrupts(const TCliRequest& request)
{
    // A scheduler ends a cancelled or overrunning task with SIGTERM: the task then records that
    // it was stopped instead of leaving its result at "running".
    CatchInterrupts();
    std::signal(SIGXFSZ, SIG_IGN);
    return RunManifestTask(request, g_interrupted);
}

int Convert(const TCliRequest& request)
{
    const std::string folder = request.OutputFolder.value_or(TSettingsFile().ConfiguredOutputFolder());
    const bool watching = request.Action == CliAction::Watch;
    if (watching && !std::filesystem::is_directory(request.WatchFolder)) {
        std::fprintf(stderr, "vantrel-cli: %s is not a folder\n", request.WatchFolder.c_str());
        return kUsageStatus;
    }
    // The choices are checked once before any file is touched: a wrong --set is a usage error.
    const std::string example = watching ? JoinPath(request.WatchFolder, "source") : request.Files.front();
    if (const TProfileOutcome check = ConfirmProfile(request, example, folder, nullptr); !check.Settings) {
        std::fprintf(stderr, "vantrel-cli: %s\n", check.Error.c_str());
        return kUsageStatus;
    }

    TProgressDisplay display(isatty(STDOUT_FILENO) != 0, stdout);
    const TLogRoute logRoute(display, request.Verbose);
    SetMainThread();
    TFFmpegVCL component;
    if (!component.LoadMediaLibraries(ProgramFolder() + "/LibAV")) {
        std::fprintf(stderr, "vantrel-cli: %s\n", component.LastErrorText().c_str());
        return kFailedStatus;
    }
    CatchInterrupts();
    // A file-size limit must fail the file that reaches it (as a write error), not the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (watching)
        return WatchAndConvert(request, folder, component, display, g_interrupted);

    int failed = 0;
    TBatchRun run(component, display);
    TOutputNamePlan names(request.IfExists);
    for (const std::string& file : request.Files)
        names.AddSource(file);
    run.TrashSourcesWhenVerified(request.TrashSources);
    const std::string folderProblem = PrepareOutputFolder(folder);
    for (const std::string& file : request.Files) {
        if (g_interrupted)
            break;
        if (!folderProblem.empty()) {
            display.Message(FileNamePart(file) + ": " + folderProblem, true);
            ++failed;
        } else if (!run.QueueFile(request, file, folder, names, request.Files.size() == 1)) {
            ++failed;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> etaLog(nullptr, &std::fclose);
    if (request.EtaLog) {
        etaLog.reset(std::fopen(request.EtaLog->c_str(), "w"));
        if (!etaLog)
            display.Message("cannot write " + *request.EtaLog, true);
        run.LogEstimates(etaLog.get());
    }
    const TRunTotals totals = run.Run(request.Jobs, g_interrupted);
    failed += totals.Failed;
    display.Message(std::to_string(totals.Completed) + " converted, " + std::to_string(failed) + " failed" +
                    (totals.Stopped ? ", " + std::to_string(totals.Stopped) + " stopped" : std::string()));
    if (g_interrupted)
        return kInterruptedStatus;
    return failed ? kFailedStatus : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const TParsedArguments parsed = ParseArguments(argc, argv);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "vantrel-cli: %s\n%s", parsed.Error.c_str(), UsageText);
        return kUsageStatus;
    }
    const TCliRequest& request = parsed.Request;
    switch (request.Action) {
    case CliAction::Help:
        std::fputs(UsageText, stdout);
        return 0;
    case CliAction::List:
        std::fputs(CatalogueListing().c_str(), stdout);
        return 0;
    case CliAction::Show: {
        const std::string boxes = FormatBoxesListing(request.FormatType);
        if (boxes.empty()) {
            std::fprintf(stderr, "vantrel-cli: there is no format %d (see --list)\n", request.FormatType);
            return kUsageStatus;
        }
        std::fputs(boxes.c_str(), stdout);
        return 0;
    }
    case CliAction::Plan:
        return PlanManifest(request);
    case CliAction::Task:
        return RunTaskWithInterrupts(request);
    case CliAction::Report:
        return ReportManifest(request);
    case CliAction::Join:
        return JoinManifest(request);
    case CliAction::Convert:
    case CliAction::Watch:
        break;
    }
    return Convert(request);
}
