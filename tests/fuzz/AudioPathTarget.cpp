// Fuzz target: decoding arbitrary bytes and converting their sound: channel, rate and format
// conversion, synchronisation (silence, dropped samples, drift compensation), volume, framing
// for the encoder. The input's length chooses one of four settings.
#include "EngineRun.h"

using vantrel::fuzz::OptionList;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const OptionList kSettings[] = {
        {{"vn", "1"}, {"acodec", "pcm_s16le"}, {"ac", "1"}, {"ar", "22050"}},
        {{"vn", "1"}, {"acodec", "mp2"}, {"ac", "2"}, {"ar", "44100"}, {"async", "1"}},
        {{"vn", "1"}, {"acodec", "mp2"}, {"ar", "48000"}, {"async", "100"}},
        {{"vn", "1"}, {"acodec", "pcm_f32le"}, {"ac", "6"}, {"vol", "512"}},
    };
    vantrel::fuzz::RunEngine(data, size, kSettings[size % 4], "sound.mka");
    return 0;
}
