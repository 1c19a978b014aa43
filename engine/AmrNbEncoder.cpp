/*
 * Wraps one opencore AMR-NB encoder state at a fixed mode chosen from a bit rate, and encodes one
 * 160-sample frame per call into a storage-format frame.
 */
#include "engine/AmrNbEncoder.h"

extern "C" {
#include <opencore-amrnb/interf_enc.h>
}

#include <cstdlib>

namespace vantrel {
namespace {

// The eight AMR-NB mode bit rates, indexed by mode number 0 to 7.
constexpr int kModeBitRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
constexpr int kLargestFrame = 32;

}  // namespace

int AmrNbEncoder::NearestMode(int64_t bitRate)
{
    int best = 0;
    for (int mode = 1; mode < 8; ++mode)
        if (std::llabs(kModeBitRates[mode] - bitRate) < std::llabs(kModeBitRates[best] - bitRate))
            best = mode;
    return best;
}

// The argument 0 turns DTX off. A null state is kept, and Valid() reports it.
AmrNbEncoder::AmrNbEncoder(int64_t bitRate) : m_state(Encoder_Interface_init(0)), m_mode(NearestMode(bitRate)) {}

AmrNbEncoder::~AmrNbEncoder()
{
    if (m_state)
        Encoder_Interface_exit(m_state);
}

int AmrNbEncoder::ModeBitRate() const { return kModeBitRates[m_mode]; }

std::vector<uint8_t> AmrNbEncoder::Encode(const int16_t* samples)
{
    std::vector<uint8_t> frame(kLargestFrame);
    const int size = Encoder_Interface_Encode(m_state, static_cast<Mode>(m_mode), samples, frame.data(), 0);
    // A zero or negative size from the library gives an empty frame. Otherwise the 32-byte buffer
    // is cut to the bytes actually written.
    frame.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return frame;
}

}  // namespace vantrel
