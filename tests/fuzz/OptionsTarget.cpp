// Fuzz target: the option parsers. Pairs of option names (from the option table, or any text)
// and values go to a job's option setter; the rest of the bytes, cut at zero bytes, is a
// vantrel-cli command line, whose choices are then confirmed through the settings-dialog model.
#include "FuzzSupport.h"

#include "CliArguments.h"
#include "ProfileChoice.h"
#include "engine/FFmpeg.h"

#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Options that reach outside the process: loading modules, limiting this process's CPU time.
bool Excluded(const std::string& name) { return name == "vhook" || name == "timelimit"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitLibraries();
    static const std::vector<std::string> kNames = TCustomFFmpeg::OptionNames();
    fuzz::ByteReader reader(data, size);
    {
        TCustomFFmpeg job(2);
        job.Reset();
        const int pairs = reader.Byte() % 16;
        for (int n = 0; n < pairs && !reader.Empty(); ++n) {
            const uint8_t pick = reader.Byte();
            const std::string name = pick < 200 ? kNames[pick % kNames.size()] : reader.Text(24);
            const std::string value = reader.Text();
            if (Excluded(name))
                continue;
            try {
                job.SetOption(name, value);
            } catch (const FFmpegException&) {
            }
        }
    }

    std::vector<std::string> words{"vantrel-cli"};
    std::string word;
    for (char c : reader.Rest()) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const cli::TParsedArguments parsed = cli::ParseArguments(static_cast<int>(argv.size()), argv.data());
    if (parsed.Error.empty() && parsed.Request.Action == cli::CliAction::Convert && !parsed.Request.Files.empty())
        (void)cli::ConfirmProfile(parsed.Request, parsed.Request.Files.front(), "/nonexistent/out", nullptr);
    return 0;
}
