// TAudioPipeline: one audio output stream's way from decoded frames to encoder frames:
// synchronisation with the input clock (dropping samples, inserting silence, or drift
// compensation in the resampler), conversion to the encoder's format, and framing through a
// FIFO into the frame size the encoder takes. Also the volume change applied to decoded frames.
#pragma once

#include "media/AVPtr.h"
#include "engine/JobLog.h"
#include "engine/OptionState.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <functional>
#include <utility>
#include <vector>

namespace vantrel {

struct TInputStream;

// A sample buffer in one format and channel count that grows when asked for more.
class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(AVSampleFormat format, int channels) : m_format(format), m_channels(channels) {}
    SampleBuffer(SampleBuffer&& other) noexcept { *this = std::move(other); }
    SampleBuffer& operator=(SampleBuffer&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        m_format = other.m_format;
        m_channels = other.m_channels;
        return *this;
    }
    ~SampleBuffer() { Free(); }

    // Plane pointers for at least `samples` samples, or null when memory runs out.
    uint8_t* const* Reserve(int samples)
    {
        if (samples > m_capacity) {
            Free();
            if (av_samples_alloc_array_and_samples(&m_data, nullptr, m_channels, samples, m_format, 0) < 0)
                return nullptr;
            m_capacity = samples;
        }
        return m_data;
    }

private:
    void Free()
    {
        if (m_data)
            av_freep(&m_data[0]);
        av_freep(&m_data);
        m_capacity = 0;
    }
    uint8_t** m_data = nullptr;
    int m_capacity = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    int m_channels = 0;
};

// The channel layout, sample rate and sample format of decoded audio; rate 0 = none yet.
class AudioFrameFormat {
public:
    AudioFrameFormat() = default;
    AudioFrameFormat(AudioFrameFormat&& other) noexcept { *this = std::move(other); }
    AudioFrameFormat& operator=(AudioFrameFormat&& other) noexcept
    {
        std::swap(m_layout, other.m_layout);
        m_rate = other.m_rate;
        m_format = other.m_format;
        return *this;
    }
    ~AudioFrameFormat() { av_channel_layout_uninit(&m_layout); }

    bool Matches(const AVFrame& frame) const
    {
        return m_rate == frame.sample_rate && m_format == frame.format &&
               av_channel_layout_compare(&m_layout, &frame.ch_layout) == 0;
    }
    void Assign(const AVFrame& frame)
    {
        av_channel_layout_uninit(&m_layout);
        av_channel_layout_copy(&m_layout, &frame.ch_layout);
        m_rate = frame.sample_rate;
        m_format = static_cast<AVSampleFormat>(frame.format);
    }
    bool Empty() const { return m_rate == 0; }

private:
    AVChannelLayout m_layout{};
    int m_rate = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
};


// Scales the frame's samples by volume/256 (256 leaves them as they are).
void ApplyVolume(AVFrame& frame, int volume);

class TAudioPipeline {
public:
    // Takes each frame made for the encoder; its pts counts samples.
    using FrameHandler = std::function<void(const AVFrame& frame)>;

    // Set-up for the encoder's format; the encoder context outlives the pipeline.
    void Init(const AVCodecContext* encoder, const TOptionState& options, TJobLog log);

    // One decoded frame of `ist` in; `sync` is the stream whose clock the output follows and
    // samplesOut the output's sample count (the next frame's pts).
    void Push(const AVFrame& frame, TInputStream& ist, const TInputStream& sync, int64_t& samplesOut,
              const FrameHandler& encode);
    // The end of the input: what the conversion and the FIFO still hold goes out, the last
    // frame short or padded with silence.
    void Drain(int64_t& samplesOut, const FrameHandler& encode);

private:
    // The part of a decoded frame that goes on, and the silence that goes before it.
    struct Portion {
        const uint8_t* const* planes = nullptr;
        int samples = 0;
        int silence = 0;
        std::vector<const uint8_t*> shifted;  // plane pointers past dropped samples
    };
    // Makes the conversion to the encoder's format for the frame's format (none when they match).
    void RebuildConversion(const TInputStream& ist, const AVFrame& frame);
    // Adjusts the portion (or the resampler) so that the output follows the sync clock; false
    // when nothing of the frame remains.
    bool Synchronise(const AVFrame& frame, TInputStream& ist, const TInputStream& sync, int64_t samplesOut,
                     Portion& portion);
    void DropFront(const AVFrame& frame, int drop, Portion& portion) const;
    void QueueSilence(const AVFrame& frame, int count);
    // Converted samples not yet encoded, the resampler's delay included.
    int64_t PendingSamples() const;
    // Converts (where needed) and appends samples to the FIFO; without samples, the resampler
    // gives what it still holds.
    void Queue(const uint8_t* const* samples, int count);
    void EncodeQueued(int64_t& samplesOut, const FrameHandler& encode, bool draining);

    const AVCodecContext* m_encoder = nullptr;
    const TOptionState* m_opt = nullptr;
    TJobLog m_log{nullptr};
    // The conversion is made for the format of the decoded frames and made again whenever that
    // changes in mid-stream.
    bool m_driftCompensation = false;     // a resampler is kept even for matching formats
    SwrContextPtr m_resampler;            // none while frames match the encoder's format
    AudioFrameFormat m_conversionInput;   // what the conversion was made for
    bool m_soundEncoded = false;          // a frame went to the encoder
    AVAudioFifoPtr m_fifo;                // converted samples not yet encoded
    SampleBuffer m_convertBuffer;         // the resampler's output
};

}  // namespace vantrel
