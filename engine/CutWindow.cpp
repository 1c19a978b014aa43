/*
 * Decides which decoded pictures and sound samples fall inside a run's time window, and copies the
 * kept span of a sound frame into a new frame. Times are in microseconds.
 */
#include "engine/CutWindow.h"

#include "engine/FFmpegException.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// The sample of a frame beginning at `pts` that lies at `time`, kept within the frame.
int SampleAt(int64_t time, int64_t pts, int samples, int rate)
{
    // The offset in microseconds becomes a sample index, clamped to 0..samples; for example, 10000
    // µs past pts at 48000 Hz gives sample 480.
    const double index = std::round(static_cast<double>(time - pts) * rate / 1000000.0);
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(samples)));
}

}  // namespace

bool CutWindow::KeepsPicture(int64_t pts, int64_t duration) const
{
    // A 40000 µs picture is judged at pts + 10000. A negative duration counts as 0.
    const int64_t time = pts + std::max<int64_t>(duration, 0) / 4;
    return (start == AV_NOPTS_VALUE || time >= start) && (end == AV_NOPTS_VALUE || time < end);
}

SampleSpan CutWindow::SoundSpan(int64_t pts, int samples, int rate) const
{
    // Without a usable rate no position can be computed, so the whole frame is kept.
    if (rate <= 0)
        return {0, samples};
    const int first = start == AV_NOPTS_VALUE ? 0 : SampleAt(start, pts, samples, rate);
    const int last = end == AV_NOPTS_VALUE ? samples : SampleAt(end, pts, samples, rate);
    // When the end falls at or before the start within the frame, the count is 0.
    return {first, std::max(0, last - first)};
}

AVFramePtr SoundPart(const AVFrame& frame, SampleSpan span)
{
    AVFramePtr part = MakeFrame();
    if (!part)
        throw FFmpegException("Not enough memory");
    part->format = frame.format;
    part->sample_rate = frame.sample_rate;
    part->nb_samples = span.count;
    if (av_channel_layout_copy(&part->ch_layout, &frame.ch_layout) < 0 || av_frame_get_buffer(part.get(), 0) < 0 ||
        av_frame_copy_props(part.get(), &frame) < 0)
        throw FFmpegException("Not enough memory");
    av_samples_copy(part->extended_data, frame.extended_data, 0, span.first, span.count,
                    frame.ch_layout.nb_channels, static_cast<AVSampleFormat>(frame.format));
    return part;
}

}  // namespace vantrel
