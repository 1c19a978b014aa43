// Fuzz target: stream copy of arbitrary bytes into Matroska, subtitles following the container,
// as "-vcodec copy -acodec copy out.mkv" does.
#include "EngineRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vantrel::fuzz::RunEngine(data, size, {{"vcodec", "copy"}, {"acodec", "copy"}}, "copy.mkv");
    return 0;
}
