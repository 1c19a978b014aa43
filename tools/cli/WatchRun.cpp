/*
 * Watches a folder and converts what it reports ready, in rounds. WatchAndConvert polls
 * TWatchFolder every 250 ms until interrupted and hands each non-empty batch to ConvertRound,
 * which queues the files into one TBatchRun and runs them together. Only files whose job ended
 * Done are marked converted, under the string SettingsKey builds from the request. So a change of
 * format, box choices or filters gives a new key.
 */
#include "WatchRun.h"

#include "BatchRun.h"
#include "ExitStatus.h"
#include "OutputFolder.h"

#include "conversion/OutputNamePlan.h"
#include "conversion/WatchFolder.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace vantrel::cli {
namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What decides an output: a file converted with other settings is converted again.
std::string SettingsKey(const TCliRequest& request)
{
    // Example: format 3, box 2 set to "x" and the second filter on give "format 3 set 2=x vflip".
    std::string key = "format " + std::to_string(request.FormatType);
    for (const TBoxChoice& choice : request.BoxChoices)
        key += " set " + std::to_string(choice.Box) + "=" + choice.Item;
    static constexpr const char* kFilterNames[] = {"hflip", "vflip", "negate"};
    for (size_t i = 0; i < request.Filters.size(); ++i)
        if (request.Filters[i])
            key += std::string(" ") + kFilterNames[i];
    return key;
}

// Converts the files found ready as one batch; records those whose output passed the check.
void ConvertRound(const TCliRequest& request, const std::string& outputFolder, TWatchFolder& watch,
                  const std::vector<TWatchedFile>& ready, TFFmpegVCL& component, TProgressDisplay& display,
                  const std::atomic<bool>& interrupted)
{
    // An output folder that cannot be prepared fails the whole round: each ready file gets the
    // message, and none is queued or marked.
    if (const std::string problem = PrepareOutputFolder(outputFolder); !problem.empty()) {
        for (const TWatchedFile& file : ready)
            display.Message(FileNamePart(file.Path) + ": " + problem, true);
        return;
    }
    TBatchRun run(component, display);
    run.TrashSourcesWhenVerified(request.TrashSources);
    TOutputNamePlan names(request.IfExists);
    for (const TWatchedFile& file : ready)
        names.AddSource(file.Path);
    // Only the files QueueFile accepted are kept, so queued[i] lines up with the run's i-th
    // outcome and output in the loop below.
    std::vector<const TWatchedFile*> queued;
    for (const TWatchedFile& file : ready)
        if (run.QueueFile(request, file.Path, outputFolder, names, false))
            queued.push_back(&file);
    run.Run(request.Jobs, interrupted);
    for (size_t i = 0; i < queued.size(); ++i) {
        if (run.Outcome(static_cast<int>(i)).Ended != TJobOutcome::Kind::Done)
            continue;
        // A record that cannot be written leaves the converted output in place; only the memory of
        // having converted it is at risk.
        if (std::string error; !watch.MarkConverted(*queued[i], run.Output(static_cast<int>(i)), error))
            display.Message(error + ": " + FileNamePart(queued[i]->Path) + " may be converted again after a restart",
                            true);
    }
}

}  // namespace

int WatchAndConvert(const TCliRequest& request, const std::string& outputFolder, TFFmpegVCL& component,
                    TProgressDisplay& display, const std::atomic<bool>& interrupted)
{
    // Absolute, so that the record holds for a restart from another working folder.
    const std::string folder = std::filesystem::absolute(request.WatchFolder).lexically_normal().string();
    const std::string output = std::filesystem::absolute(outputFolder).lexically_normal().string();
    TWatchFolder watch(folder, TWatchFolder::DefaultRecordFile(folder), SettingsKey(request),
                       static_cast<int64_t>(request.SettleSeconds) * 1000);
    if (!watch.RecordProblem().empty())
        display.Message(watch.RecordProblem() + ": files converted before may be converted again", true);
    display.Message("watching " + folder + " (Ctrl-C ends)");
    while (!interrupted) {
        // Steady-clock milliseconds, so a change of the wall clock does not shift when a file
        // counts as settled.
        const std::vector<TWatchedFile> ready = watch.Ready(NowMs());
        if (ready.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            continue;
        }
        ConvertRound(request, output, watch, ready, component, display, interrupted);
    }
    // The loop ends only on interruption, so this is the only status it returns.
    return kInterruptedStatus;
}

}  // namespace vantrel::cli
