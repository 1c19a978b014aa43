// The pure timing and placement decisions of the player: display delay, audio correction,
// the A/V distance statistics, picture aspect and placement. Kept free of threads so they can be
// checked directly.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel {

// Clocks further apart than this are not compared.
constexpr double kNoSyncThreshold = 10.0;
// Measurements averaged by the audio correction.
constexpr int kAudioDiffAverageCount = 20;

// The delay before the next picture, given its nominal delay and `diff`, how far the picture's
// time is ahead of the master clock at the moment the nominal delay would show it: the delay takes
// up the whole difference, never going below 0 (pictures keep their order); too far apart to
// compare, the nominal delay stays. The master clock runs smoothly, so there is no noise to
// leave alone, and following it closely keeps pictures with a sound device whose rate is a
// little off.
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

// The stream time of the sound being played, told by the sound callbacks. What a callback hands
// to the device starts playing when the callback runs and lasts its own length, so between
// callbacks the clock runs with the wall clock and stops at the end of what was handed: it never
// runs ahead of the sound, and a callback that comes late holds it instead of making it jump.
// Filler silence is not handed sound, so pausing or running dry stops the clock.
class TPlayedClock {
public:
    // Callbacks this much later than the end of their sound count as stopped.
    static constexpr double kStoppedAfter = 0.25;

    // A callback that began at `callbackTime` handed `seconds` of sound ending at stream time
    // `until` (all in seconds).
    void Handed(double until, double seconds, double callbackTime);
    double At(double now) const;
    // Whether the clock moves: the last callback handed sound and the callbacks have not
    // stopped coming (a device gone away).
    bool Running(double now) const;

private:
    double m_from = 0;    // stream time of the first sample the last callback handed
    double m_length = 0;  // how long that sound lasts
    double m_at = 0;      // when the last callback began
};

// The distribution of the distances between shown pictures and the sound, in milliseconds:
// percentiles to 0.1 ms up to 2 s (larger distances count as 2 s), the maximum exactly.
class TSyncStats {
public:
    void Add(double milliseconds);
    int Count() const { return m_count; }
    double Max() const { return m_max; }
    // The smallest distance that `fraction` (0..1) of the measured ones do not exceed; 0 without
    // measurements.
    double Percentile(double fraction) const;

private:
    static constexpr int kBins = 20000;
    std::vector<uint32_t> m_bins;  // allocated with the first measurement
    int m_count = 0;
    double m_max = 0;
};

// What a player reports of the distribution.
struct TSyncSummary {
    int count = 0;
    double p50 = 0, p95 = 0, max = 0;  // milliseconds
};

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
