// The pure timing and placement decisions of the player: display delay, audio correction,
// picture aspect and placement. Kept free of threads so they can be checked directly.
#pragma once

#include <cstdint>

namespace vantrel {

// Below this difference the clocks count as together; above the second one they are not compared.
constexpr double kSyncThreshold = 0.01;
constexpr double kNoSyncThreshold = 10.0;
// Measurements averaged by the audio correction.
constexpr int kAudioDiffAverageCount = 20;

// The delay before the next picture, given the nominal delay and the video clock minus the
// master clock: a picture that is behind is shown at once, one that is ahead waits twice as long.
double SyncedDelay(double delay, double diff);

// The averaged difference between the audio clock and the master clock.
class TAudioDiffAverage {
public:
    // `threshold` in seconds (2 buffers' worth of samples at the stream's rate).
    void Reset(double threshold);
    // Adds one measurement; returns true when the average calls for a correction.
    bool Measure(double diff);

private:
    double m_coefficient = 0;
    double m_threshold = 0;
    double m_accumulator = 0;
    int m_count = 0;
};

// The size in bytes a buffer of `size` bytes should be played at to correct `diff` seconds:
// the difference in whole samples, clamped to 90 %..110 % of the buffer.
int AudioCorrectedSize(int size, double diff, int sampleRate, int channels);

// Display aspect: a positive `aspectRatio` forces it; 0 (or a negative one while the screen size
// is unknown) takes sample aspect x width / height; a negative one stretches to the screen.
double DisplayAspect(double aspectRatio, int sarNum, int sarDen, int width, int height,
                     int screenWidth, int screenHeight);

struct TPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest even-sized rectangle of the given aspect centred on the screen.
TPlacement PlacePicture(int screenWidth, int screenHeight, double aspect);

}  // namespace vantrel
