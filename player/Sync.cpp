/*
 * Implements the player's thread-free timing and layout arithmetic: picture delay correction, a
 * decaying average of audio clock error, the played-sound clock, a histogram of picture-to-sound
 * distances, and picture aspect and placement.
 */
#include "Sync.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

double SyncedDelay(double delay, double diff)
{
    if (std::fabs(diff) >= kNoSyncThreshold)
        return delay;
    return std::max(0.0, delay + diff);
}

void TAudioDiffAverage::Reset(double threshold)
{
    // Chosen so that c to the 20th power is 0.01 (c is about 0.794), so a measurement 20 steps old
    // weighs 1 % of the newest.
    m_coefficient = std::exp(std::log(0.01) / kAudioDiffAverageCount);
    m_threshold = threshold;
    m_accumulator = 0;
    m_count = 0;
}

bool TAudioDiffAverage::Measure(double diff)
{
    if (std::fabs(diff) >= kNoSyncThreshold) {
        m_accumulator = 0;
        m_count = 0;
        return false;
    }
    m_accumulator = diff + m_coefficient * m_accumulator;
    if (m_count < kAudioDiffAverageCount) {
        ++m_count;
        return false;
    }
    // The decaying sum times (1 - c) approximates the weighted mean; no correction is called for
    // until 20 measurements have filled it.
    return std::fabs(m_accumulator * (1.0 - m_coefficient)) >= m_threshold;
}

int AudioCorrectedSize(int size, double diff, int sampleRate, int channels)
{
    const int bytesPerSample = 2 * channels;
    int wanted = size + static_cast<int>(std::lround(diff * sampleRate)) * bytesPerSample;
    // Both bounds are rounded down to whole sample frames: 4096 stereo bytes allow 3684 to 4504.
    const int minSize = size * 90 / 100 / bytesPerSample * bytesPerSample;
    const int maxSize = size * 110 / 100 / bytesPerSample * bytesPerSample;
    return std::clamp(wanted, minSize, maxSize);
}

void TPlayedClock::Handed(double until, double seconds, double callbackTime)
{
    m_from = until - seconds;
    m_length = seconds;
    m_at = callbackTime;
}

double TPlayedClock::At(double now) const { return m_from + std::clamp(now - m_at, 0.0, m_length); }

bool TPlayedClock::Running(double now) const { return m_length > 0 && now - m_at < m_length + kStoppedAfter; }

void TSyncStats::Add(double milliseconds)
{
    if (m_bins.empty())
        m_bins.assign(kBins, 0);
    // Bins are 0.1 ms wide: 1.23 ms lands in bin 12, and anything from 1999.9 ms up lands in the
    // last bin.
    const double bin = std::clamp(milliseconds * 10.0, 0.0, static_cast<double>(kBins - 1));
    ++m_bins[static_cast<size_t>(bin)];
    ++m_count;
    m_max = std::max(m_max, milliseconds);
}

double TSyncStats::Percentile(double fraction) const
{
    if (m_count == 0)
        return 0;
    // Nearest rank: the value at position ceil(fraction x count), counted from 1.
    const int64_t rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(fraction * m_count - 1e-9)));
    int64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += m_bins[bin];
        if (seen >= rank)
            return std::min((bin + 1) / 10.0, m_max);
    }
    return m_max;
}

double DisplayAspect(double aspectRatio, int sarNum, int sarDen, int width, int height,
                     int screenWidth, int screenHeight)
{
    if (aspectRatio < 0 && screenWidth > 0 && screenHeight > 0)
        return static_cast<double>(screenWidth) / screenHeight;
    if (aspectRatio > 0)
        return aspectRatio;
    double sar = sarNum > 0 && sarDen > 0 ? static_cast<double>(sarNum) / sarDen : 1.0;
    if (height <= 0 || width <= 0)
        return sar;
    return sar * width / height;
}

TPlacement PlacePicture(int screenWidth, int screenHeight, double aspect)
{
    TPlacement place;
    place.height = screenHeight;
    // Clearing the low bit keeps sizes even: aspect 2.35 on 1920x1080 gives width 2538, which is
    // too wide, so the result is 1920x816 at y 132.
    place.width = static_cast<int>(std::lround(place.height * aspect)) & ~1;
    if (place.width > screenWidth) {
        place.width = screenWidth;
        place.height = static_cast<int>(std::lround(place.width / aspect)) & ~1;
    }
    place.x = (screenWidth - place.width) / 2;
    place.y = (screenHeight - place.height) / 2;
    return place;
}

}  // namespace vantrel
