/*
 * Runs one conversion job over fuzzed bytes. The libraries are loaded, the bytes are exposed as a
 * memory file, the options are set and the output is opened, all before the job starts. The job
 * lives in an inner scope, so it is destroyed before the scratch folder is emptied.
 */
#include "EngineRun.h"

#include "FuzzSupport.h"

namespace vantrel::fuzz {

void RunEngine(const uint8_t* data, size_t size, const OptionList& outputOptions, const std::string& outputName,
               void (*prepare)(TCustomFFmpeg&))
{
    InitLibraries();
    const MemoryFile input(data, size);
    {
        TCustomFFmpeg job(2);
        job.Reset();
        try {
            if (job.OpenInput(input.UnicodeURL())) {
                for (const auto& [name, value] : outputOptions)
                    job.SetOption(name, value);
                // Only a positive result from OpenOutput counts as an opened output.
                if (job.OpenOutput(ScratchFolder() + "/" + outputName, false) > 0) {
                    if (prepare)
                        prepare(job);
                    job.Start(false);
                }
            }
        } catch (const FFmpegException&) {
            // A refused option or input: the job's own answer.
        }
    }
    ClearScratchFolder();
}

}  // namespace vantrel::fuzz
