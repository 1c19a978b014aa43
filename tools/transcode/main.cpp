// vantrel-transcode: the engine's command-line front end.
//
// Arguments are taken in order, as the classic transcoder takes them: "-i FILE" opens an input,
// "-NAME VALUE" sets an option, a bare argument opens an output. The job then runs in this
// thread. Ctrl-C asks the job to stop, so the outputs still get their trailers.
#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "engine/FFmpeg.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace vantrel;

namespace {

constexpr int kInterruptedStatus = 130;  // stopped by Ctrl-C; the outputs are complete so far

TCustomFFmpeg* g_job = nullptr;  // for the signal handler only

void OnInterrupt(int)
{
    // Stop without waiting only sets flags, which is safe in a signal handler.
    if (g_job)
        g_job->Stop(false);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vantrel-transcode [-NAME VALUE]... -i INPUT [-NAME VALUE]... OUTPUT...\n"
                 "  -i FILE       open an input file\n"
                 "  -NAME VALUE   set an option (for example -vcodec copy, -t 10, -ss 5, -map 0.1, -f mp4)\n"
                 "  -join 1       the next output concatenates every input opened so far\n"
                 "  OUTPUT        open an output file\n"
                 "exit status: 0 converted, 1 failed, 2 wrong usage, 130 stopped by Ctrl-C\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();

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
        return 1;
    }

    TCustomFFmpeg job(TCustomFFmpeg::kMaxFilesLimit);
    job.Reset();
    bool join = false;
    try {
        for (int a = 1; a < argc; ++a) {
            const std::string argument = argv[a];
            if (argument.size() > 1 && argument[0] == '-') {
                if (a + 1 >= argc) {
                    std::fprintf(stderr, "Missing value for option %s\n", argument.c_str());
                    return 2;
                }
                const std::string name = argument.substr(1);
                const std::string value = argv[++a];
                if (name == "i") {
                    if (!job.OpenInput(value)) {
                        std::fprintf(stderr, "%s\n", job.LastError().c_str());
                        return 1;
                    }
                } else if (name == "join") {
                    join = value != "0";
                } else {
                    job.SetOption(name, value);
                }
            } else if (job.OpenOutput(argument, join) < 0) {
                std::fprintf(stderr, "%s\n", job.LastError().c_str());
                return 1;
            }
        }
    } catch (const FFmpegException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (job.InputCount() == 0 || job.OutputCount() == 0)
        return Usage();

    g_job = &job;
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    job.Start(false);
    g_job = nullptr;
    if (job.ErrorFlag()) {
        std::fprintf(stderr, "%s\n", job.ErrorMessage().c_str());
        return 1;
    }
    return job.Completed() ? 0 : kInterruptedStatus;
}
