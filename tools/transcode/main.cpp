// vantrel-transcode: the engine's command-line front end.
//
// Arguments are taken in order, as the classic transcoder takes them: "-i FILE" opens an input,
// "-NAME VALUE" sets an option, "-NAME" alone sets an option that takes no value (the booleans
// and actions of the option table), and a bare argument opens an output. An output that exists
// is replaced only with -y. The job then runs in this thread. Ctrl-C asks the job to stop, so
// the outputs still get their trailers.
#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "engine/FFmpeg.h"
#include "engine/OutputWrites.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vantrel;

namespace {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;
constexpr int kInterruptedStatus = 130;  // stopped by Ctrl-C; the outputs are complete so far
constexpr size_t kUsageWidth = 100;

TCustomFFmpeg* g_job = nullptr;  // for the signal handler only

void OnInterrupt(int)
{
    // Stop without waiting only sets flags, which is safe in a signal handler.
    if (g_job)
        g_job->Stop(false);
}

// "-a -b -c ..." wrapped below an indented heading.
std::string OptionList(const std::vector<std::string>& names)
{
    std::string text, line = "   ";
    for (const std::string& name : names) {
        if (line.size() + name.size() + 2 > kUsageWidth) {
            text += line + "\n";
            line = "   ";
        }
        line += " -" + name;
    }
    return text + line + "\n";
}

int Usage()
{
    std::vector<std::string> flags, valued;
    for (const std::string& name : TCustomFFmpeg::OptionNames())
        if (name != "i" && name != "y")
            (TCustomFFmpeg::OptionIsFlag(name) ? flags : valued).push_back(name);
    std::fprintf(stderr,
                 "usage: vantrel-transcode [OPTION]... -i INPUT [OPTION]... OUTPUT...\n"
                 "  -i FILE       open an input file\n"
                 "  -y            replace outputs that exist (without it an existing output ends the run)\n"
                 "  -join 1       the next output concatenates every input opened so far\n"
                 "  OUTPUT        open an output file: any argument that is not an option or its value\n"
                 "options written alone, without a value (a value after one is an output file):\n%s"
                 "options followed by their value (so is any library option, for example -g 12):\n%s"
                 "exit status: 0 converted, 1 failed, 2 wrong usage, 130 stopped by Ctrl-C\n",
                 OptionList(flags).c_str(), OptionList(valued).c_str());
    return kUsageStatus;
}

struct Argument {
    enum Kind { Input, Option, Join, Output } kind;
    std::string name;   // the option's name without its dash
    std::string value;  // the file name, or the option's value ("1" for an option written alone)
};

// The arguments in order; false (with the message printed) when an option lacks its value.
bool ParseArguments(int argc, char** argv, std::vector<Argument>& arguments, bool& overwrite)
{
    for (int a = 1; a < argc; ++a) {
        const std::string argument = argv[a];
        if (argument.size() < 2 || argument[0] != '-') {
            arguments.push_back({Argument::Output, {}, argument});
            continue;
        }
        const std::string name = argument.substr(1);
        if (TCustomFFmpeg::OptionIsFlag(name)) {
            overwrite = overwrite || name == "y";
            arguments.push_back({Argument::Option, name, "1"});
            continue;
        }
        if (a + 1 >= argc) {
            std::fprintf(stderr, "Missing value for option %s\n", argument.c_str());
            return false;
        }
        const std::string value = argv[++a];
        const Argument::Kind kind = name == "i" ? Argument::Input : name == "join" ? Argument::Join : Argument::Option;
        arguments.push_back({kind, name, value});
    }
    return true;
}

// A file that an output name would replace (devices and pipes are written as they are; a
// directory is refused when the output is opened, in those words).
bool ReplacesAFile(const std::string& output)
{
    const std::optional<std::string> path = PlainFilePath(output);
    struct stat info{};
    return path && stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::vector<Argument> arguments;
    bool overwrite = false;
    if (!ParseArguments(argc, argv, arguments, overwrite))
        return kUsageStatus;

    TFFLogger& logger = FFLogger();
    logger.SetTriggerEventInMainThread(false);
    logger.SetOnLog([](TFFBaseComponent*, uint32_t, TLogLevel, const std::string& message) {
        std::string line = message;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    if (!FFLoader().LoadLibrarySet(FFmpegLibrarySet)) {
        std::fprintf(stderr, "%s\n", FFLoader().LastErrorText().c_str());
        return kFailedStatus;
    }

    TCustomFFmpeg job(TCustomFFmpeg::kMaxFilesLimit);
    job.Reset();
    bool join = false;
    try {
        for (const Argument& argument : arguments) {
            switch (argument.kind) {
            case Argument::Input:
                if (!job.OpenInput(argument.value)) {
                    std::fprintf(stderr, "%s\n", job.LastError().c_str());
                    return kFailedStatus;
                }
                break;
            case Argument::Join:
                join = argument.value != "0";
                break;
            case Argument::Option:
                job.SetOption(argument.name, argument.value);
                break;
            case Argument::Output:
                if (!overwrite && ReplacesAFile(argument.value)) {
                    std::fprintf(stderr, "File '%s' already exists. Exiting.\n", argument.value.c_str());
                    return kFailedStatus;
                }
                if (job.OpenOutput(argument.value, join) < 0) {
                    std::fprintf(stderr, "%s\n", job.LastError().c_str());
                    return kFailedStatus;
                }
                break;
            }
        }
    } catch (const FFmpegException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kFailedStatus;
    }
    if (job.InputCount() == 0 || job.OutputCount() == 0)
        return Usage();

    g_job = &job;
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file-size limit fails the run with "File too large" (and its clean-up) instead of ending
    // the process half-way.
    std::signal(SIGXFSZ, SIG_IGN);

    job.Start(false);  // a failure is logged by the job itself, once
    g_job = nullptr;
    if (job.ErrorFlag())
        return kFailedStatus;
    return job.Completed() ? 0 : kInterruptedStatus;
}
