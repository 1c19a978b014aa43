// vantrel-camsound FILE: writes the snapshot sound, a short camera-shutter click, as a 16-bit
// mono WAV file. The build runs it to put sounds/cam.wav beside the programs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 22050;

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Two clicks (the shutter opening and closing): noise bursts that die away quickly, over a low thump.
std::vector<int16_t> ShutterSamples()
{
    std::vector<int16_t> samples(static_cast<size_t>(kRate * 0.22));
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const double clicks[] = {0.0, 0.09};
    double lowPassed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0;
        for (double start : clicks) {
            if (t < start)
                continue;
            const double since = t - start;
            value += std::exp(-since * 60.0) * uniform(noise) * 0.8;
            value += std::exp(-since * 35.0) * std::sin(2 * M_PI * 180.0 * since) * 0.35;
        }
        lowPassed += (value - lowPassed) * 0.45;
        samples[i] = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, lowPassed)) * 30000));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: vantrel-camsound FILE\n", stderr);
        return 2;
    }
    const std::vector<int16_t> samples = ShutterSamples();
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    PutLE(wav, 36 + dataSize, 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        wav.push_back(static_cast<uint8_t>(c));
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);  // PCM
    PutLE(wav, 1, 2);  // mono
    PutLE(wav, kRate, 4);
    PutLE(wav, kRate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    for (char c : {'d', 'a', 't', 'a'})
        wav.push_back(static_cast<uint8_t>(c));
    PutLE(wav, dataSize, 4);
    for (int16_t sample : samples)
        PutLE(wav, static_cast<uint16_t>(sample), 2);
    FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    if (std::fclose(file) == 0 && written)
        return 0;
    std::remove(argv[1]);  // a cut sound must not pass for the whole one at the next build
    return 1;
}
