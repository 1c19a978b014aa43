// AmrNbEncoder: AMR-NB speech frames from 8000 Hz mono 16-bit samples, over libopencore-amrnb,
// for the "libopencore_amrnb" encoder that today's FFmpeg packages lack.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel {

class AmrNbEncoder {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSamples = 160;  // 20 ms

    // Picks the mode whose bit rate is nearest to `bitRate`.
    explicit AmrNbEncoder(int64_t bitRate);
    ~AmrNbEncoder();
    AmrNbEncoder(const AmrNbEncoder&) = delete;
    AmrNbEncoder& operator=(const AmrNbEncoder&) = delete;

    bool Valid() const { return m_state != nullptr; }
    int ModeBitRate() const;
    // One frame of kFrameSamples samples in, one storage-format frame (header byte first) out.
    std::vector<uint8_t> Encode(const int16_t* samples);

    static int NearestMode(int64_t bitRate);

private:
    void* m_state;
    int m_mode;
};

}  // namespace vantrel
