// Test support: real-shaped sources whose headers misstate their length, made from small.mp4
// (5 s) with the ffmpeg CLI (and vantrel-transcode for AMR, which the ffmpeg CLI cannot encode).
#pragma once

#include "support/TestMedia.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantrel::test {

// An ASF (WMV) whose file header states a play and send duration 2 s shorter than the media it
// holds, as programs that rewrite a cut file without fixing the header leave it. Empty on failure.
inline std::string MakeAsfWithShortHeader(const std::string& path)
{
    int status = 0;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("small.mp4")) + " -c:v wmv2 -c:a wmav2 " +
                   ShellQuote(path) + " 2>&1",
               &status);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file properties object; after its id and size: file id, file size, creation date and
    // packet count, then the play and send durations in 100 ns units.
    const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                               0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(kFileProperties), std::end(kFileProperties),
                                   [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
    if (status != 0 || found == bytes.end())
        return {};
    char* durations = &*found + 16 + 8 + 16 + 8 + 8 + 8;
    for (int field = 0; field < 2; ++field) {
        uint64_t value = 0;
        std::memcpy(&value, durations + 8 * field, 8);  // little-endian, as is the machine
        value -= 20000000;
        std::memcpy(durations + 8 * field, &value, 8);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A bare AMR-NB file whose bit rate changes: 5 s at 4.75 kbit/s, then 15 s at 12.2 kbit/s. The
// libraries estimate its length from the first frames' bit rate (42 s); it holds 20 s.
inline std::string MakeVariableRateAmr(const std::string& path)
{
    const std::string low = path + ".low.amr", high = path + ".high.amr";
    int lowStatus = 0, highStatus = 0;
    const std::string encode = ShellQuote(ToolPath("vantrel-transcode")) + " -i " + ShellQuote(Fixture("small.mp4")) +
                               " -vn -acodec libopencore_amrnb -ar 8000 -ac 1 -y -ab ";
    RunCommand(encode + "4750 " + ShellQuote(low) + " 2>&1", &lowStatus);
    RunCommand(encode + "12200 " + ShellQuote(high) + " 2>&1", &highStatus);
    int status = 0;
    // The later pieces without their "#!AMR\n" file header.
    RunCommand("(cat " + ShellQuote(low) + "; for i in 1 2 3; do tail -c +7 " + ShellQuote(high) + "; done) > " +
                   ShellQuote(path),
               &status);
    std::remove(low.c_str());
    std::remove(high.c_str());
    return lowStatus == 0 && highStatus == 0 && status == 0 ? path : std::string();
}

}  // namespace vantrel::test
