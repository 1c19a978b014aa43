// The sound output measured through SDL's disk audio driver: what reaches the device is the
// source's samples, scaled by AudioVolume, or silence with Mute while the clock keeps running.
#include "PlayerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> Samples(const char* data, size_t bytes)
{
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), data, samples.size() * 2);
    return samples;
}

// The 16-bit samples of a WAV file's "data" chunk.
std::vector<int16_t> WavSamples(const std::string& path)
{
    const std::vector<char> file = ReadFile(path);
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size;
        std::memcpy(&size, &file[at + 4], 4);
        if (std::memcmp(&file[at], "data", 4) == 0)
            return Samples(&file[at + 8], std::min<size_t>(size, file.size() - at - 8));
        at += 8 + size + (size & 1);
    }
    return {};
}

size_t FirstNonZero(const std::vector<int16_t>& samples)
{
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0)
        ++i;
    return i;
}

}  // namespace

TEST(PlayerAudio, DeviceReceivesTheSourceScaledByVolumeOrSilenceWhenMuted)
{
    const std::vector<int16_t> source = WavSamples(Fixture("mono22050.wav"));  // 440 Hz, 22050 Hz, mono
    ASSERT_GT(source.size(), 100000u);
    struct Case {
        int volume;
        bool mute;
    };
    for (const Case c : {Case{128, false}, Case{64, false}, Case{128, true}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? " muted" : ""));
        ScratchDir scratch;
        UseHeadlessDrivers("disk");
        setenv("SDL_DISKAUDIOFILE", (scratch / "device.raw").c_str(), 1);
        RecordingPlayer p;
        p.player.SetAudioVolume(c.volume);
        p.player.SetMute(c.mute);
        ASSERT_TRUE(p.player.Open(Fixture("mono22050.wav"), 0));
        // More than a second played; a busy machine may take longer to play it.
        EXPECT_TRUE(WaitFor([&] { return p.player.AudioClockSeconds() > 1.2; }, 10)) << "the clock runs";
        EXPECT_TRUE(WaitFor([&] { return !p.positions.empty() && p.positions.back() > 1000000; }, 2));
        p.player.Close(true);

        const std::vector<char> raw = ReadFile(scratch / "device.raw");
        const std::vector<int16_t> written = Samples(raw.data(), raw.size());
        ASSERT_GT(written.size(), 22050u);
        const size_t start = FirstNonZero(written);
        if (c.mute) {
            EXPECT_EQ(start, written.size()) << "a sample was not silent";
            continue;
        }
        // The sine starts at 0: its first non-zero sample is the device's first.
        const size_t sourceStart = FirstNonZero(source);
        ASSERT_LT(start + 22050, written.size());
        size_t mismatches = 0;
        for (size_t i = 0; i < 22050; ++i)
            mismatches += written[start + i] != source[sourceStart + i] * c.volume / 128;
        EXPECT_EQ(mismatches, 0u);
        int crossings = 0;
        for (size_t i = start + 1; i < start + 22050; ++i)
            crossings += (written[i - 1] < 0) != (written[i] < 0);
        EXPECT_NEAR(crossings / 2.0, 440, 2);  // one second of samples
    }
}
