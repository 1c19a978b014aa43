#include "Sync.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

double SyncedDelay(double delay, double diff)
{
    if (std::fabs(diff) >= kNoSyncThreshold)
        return delay;
    const double threshold = std::max(delay, kSyncThreshold);
    if (diff <= -threshold)
        return 0;
    if (diff >= threshold)
        return 2 * delay;
    return delay;
}

void TAudioDiffAverage::Reset(double threshold)
{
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
    return std::fabs(m_accumulator * (1.0 - m_coefficient)) >= m_threshold;
}

int AudioCorrectedSize(int size, double diff, int sampleRate, int channels)
{
    const int bytesPerSample = 2 * channels;
    int wanted = size + static_cast<int>(std::lround(diff * sampleRate)) * bytesPerSample;
    const int minSize = size * 90 / 100 / bytesPerSample * bytesPerSample;
    const int maxSize = size * 110 / 100 / bytesPerSample * bytesPerSample;
    return std::clamp(wanted, minSize, maxSize);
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
