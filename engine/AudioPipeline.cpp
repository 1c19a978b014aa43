// Decoded audio on its way to the encoder: volume, synchronisation, conversion and framing.
#include "engine/AudioPipeline.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/FFmpegException.h"
#include "engine/TranscodeRecords.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// Volume is in 256ths, rounded half up and clamped to the integer type. For example, an int16
// sample of 1000 at volume 128 gives floor((128000 + 128) / 256) = 500.
template <typename Sample>
void ScaleSamples(Sample* samples, size_t count, int volume)
{
    constexpr double low = std::numeric_limits<Sample>::lowest();
    constexpr double high = std::numeric_limits<Sample>::max();
    for (size_t n = 0; n < count; ++n)
        samples[n] = static_cast<Sample>(std::clamp(std::floor((samples[n] * static_cast<double>(volume) + 128) / 256),
                                                    low, high));
}

// No rounding or clamp, so float values may leave ±1.0.
template <typename Sample>
void ScaleFloatSamples(Sample* samples, size_t count, int volume)
{
    for (size_t n = 0; n < count; ++n)
        samples[n] = samples[n] * volume / 256;
}

// The engine's own encoders have no library codec; they take whole frames, the last padded.
int Capabilities(const AVCodecContext* encoder) { return encoder->codec ? encoder->codec->capabilities : 0; }

// True only when the encoder needs exactly frame_size samples per frame.
bool FrameBased(const AVCodecContext* encoder)
{
    return encoder->frame_size > 1 && !(Capabilities(encoder) & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
}

}  // namespace

// Scales the frame in place. A volume of 256, or a frame that cannot be made writable, is left as
// it is. Planar formats are scaled plane by plane, and packed ones over the interleaved values of
// their single plane.
void ApplyVolume(AVFrame& frame, int volume)
{
    if (volume == 256 || av_frame_make_writable(&frame) < 0)
        return;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    const size_t count = static_cast<size_t>(frame.nb_samples) * (planar ? 1 : channels);
    for (int p = 0; p < planes; ++p) {
        uint8_t* data = frame.extended_data[p];
        switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_S16: ScaleSamples(reinterpret_cast<int16_t*>(data), count, volume); break;
        case AV_SAMPLE_FMT_S32: ScaleSamples(reinterpret_cast<int32_t*>(data), count, volume); break;
        case AV_SAMPLE_FMT_FLT: ScaleFloatSamples(reinterpret_cast<float*>(data), count, volume); break;
        case AV_SAMPLE_FMT_DBL: ScaleFloatSamples(reinterpret_cast<double*>(data), count, volume); break;
        default: break;  // unsigned 8-bit and 64-bit samples are left as they are
        }
    }
}

// Must run before any other call. Only the encoder and options pointers are kept, so both must
// outlive the pipeline. The FIFO and conversion buffer use the encoder's format and channel count,
// and whether drift compensation is used is fixed here.
void TAudioPipeline::Init(const AVCodecContext* encoder, const TOptionState& options, TJobLog log)
{
    m_encoder = encoder;
    m_opt = &options;
    m_log = log;
    m_fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels, 1024));
    if (!m_fifo)
        throw FFmpegException("av_fifo_alloc fail");
    m_convertBuffer = SampleBuffer(encoder->sample_fmt, encoder->ch_layout.nb_channels);
    m_driftCompensation = options.audioSyncMethod > 1;
}

// Counts the FIFO plus the resampler's delay, both in encoder samples.
int64_t TAudioPipeline::PendingSamples() const
{
    // Those in the FIFO and those the resampler holds back (its delay, which moves into the
    // FIFO when a change of the input's format drains it).
    int64_t pending = av_audio_fifo_size(m_fifo.get());
    if (m_resampler)
        pending += swr_get_delay(m_resampler.get(), m_encoder->sample_rate);
    return pending;
}

// Flushes the old resampler's output into the FIFO before replacing it. A new resampler is built
// only when the frame differs from the encoder or drift compensation needs one; otherwise Queue
// writes frames directly.
void TAudioPipeline::RebuildConversion(const TInputStream& ist, const AVFrame& frame)
{
    const AVCodecContext* encoder = m_encoder;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (!m_conversionInput.Empty()) {
        char layout[128] = "unknown";
        av_channel_layout_describe(&frame.ch_layout, layout, sizeof layout);
        const char* formatName = av_get_sample_fmt_name(format);
        m_log.LogF(llInfo, "Input Stream #%d.%d audio changed to %d Hz, %s, %s", ist.fileIndex, ist.index,
                   frame.sample_rate, layout, formatName ? formatName : "none");
    }
    // What the old conversion still holds was converted from the old input: it goes out first.
    if (m_resampler)
        Queue(nullptr, 0);
    m_resampler.reset();
    const bool matches = frame.sample_rate == encoder->sample_rate && format == encoder->sample_fmt &&
                         av_channel_layout_compare(&frame.ch_layout, &encoder->ch_layout) == 0;
    if (!matches || m_driftCompensation) {
        SwrContext* resampler = nullptr;
        // The library's declaration lacks const; neither layout is changed.
        const int made = swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(&encoder->ch_layout),
                                             encoder->sample_fmt, encoder->sample_rate,
                                             const_cast<AVChannelLayout*>(&frame.ch_layout), format,
                                             frame.sample_rate, 0, nullptr);
        // Ownership is taken before swr_init, so the reset on failure frees the context. It is
        // null when allocation failed.
        m_resampler.reset(resampler);
        if (made < 0 || swr_init(m_resampler.get()) < 0) {
            m_resampler.reset();
            throw FFmpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                         frame.ch_layout.nb_channels, frame.sample_rate,
                                         encoder->ch_layout.nb_channels, encoder->sample_rate));
        }
    }
    // Recording the frame's format lets later frames with the same format skip the rebuild.
    m_conversionInput.Assign(frame);
}

// samplesOut is the caller's output position in encoder samples, used as each frame's pts and
// advanced by EncodeQueued. sync is the stream whose clock guides synchronisation, and encode
// receives each finished frame.
void TAudioPipeline::Push(const AVFrame& frame, TInputStream& ist, const TInputStream& sync, int64_t& samplesOut,
                          const FrameHandler& encode)
{
    // Broadcast recordings switch between 5.1 and stereo at every advert: the conversion
    // follows the input while the encoder keeps its own format.
    if (!m_conversionInput.Matches(frame))
        RebuildConversion(ist, frame);

    // The input, possibly shortened at its front or preceded by silence.
    Portion portion;
    portion.planes = frame.extended_data;
    portion.samples = frame.nb_samples;
    if (m_opt->audioSyncMethod) {
        // Synchronise returns false only when the whole frame was dropped, so nothing is queued.
        if (!Synchronise(frame, ist, sync, samplesOut, portion))
            return;
    } else {
        // The input clock is capped at InventionLimit(ist) seconds before it is converted to
        // encoder samples.
        const double seconds = std::min((ist.pts - m_opt->startTime) / 1000000.0, InventionLimit(ist));
        const int64_t following = std::llrint(seconds * m_encoder->sample_rate) - PendingSamples();
        // Following the input clock never goes back over sound already encoded: inputs whose
        // times overlap by a few milliseconds (a splice, a change of rate) would otherwise make
        // packets overlap.
        samplesOut = m_soundEncoded ? std::max(following, samplesOut) : following;
    }
    if (portion.silence > 0)
        QueueSilence(frame, portion.silence);
    Queue(portion.planes, portion.samples);
    EncodeQueued(samplesOut, encode, false);
}

// Sets the portion's front drop or leading silence, or adjusts the resampler's compensation. delta
// is in encoder samples, and sampleDelta is the same amount at the input's rate. For example, a
// delta of 500 at 48000 Hz is 459 input samples at 44100 Hz.
bool TAudioPipeline::Synchronise(const AVFrame& frame, TInputStream& ist, const TInputStream& sync,
                                 int64_t samplesOut, Portion& portion)
{
    const int encoderRate = m_encoder->sample_rate;
    const double syncIpts = (sync.pts - m_opt->startTime) / 1000000.0;
    const double delta = syncIpts * encoderRate - samplesOut - PendingSamples();
    const auto sampleDelta = static_cast<int64_t>(delta * frame.sample_rate / encoderRate);
    if (std::fabs(delta) <= 50)
        return true;
    // Any correction made at once clears isStart, so later small gaps go to compensation instead.
    if (ist.isStart || std::fabs(delta) > m_opt->audioDriftThreshold * encoderRate) {
        ist.isStart = false;
        if (sampleDelta < 0) {
            DropFront(frame, static_cast<int>(std::min<int64_t>(-sampleDelta, portion.samples)), portion);
            if (m_opt->verbose > 2)
                m_log.LogF(llVerbose, "discarding %d audio samples", static_cast<int>(-delta));
            // False when the drop consumed every sample of the frame.
            return portion.samples != 0;
        }
        // Silence fills a gap only as far as the media read reaches.
        const double room = InventionLimit(ist) * encoderRate - samplesOut - PendingSamples();
        const double silence = std::clamp(static_cast<double>(sampleDelta), 0.0,
                                          std::max(0.0, room * frame.sample_rate / encoderRate));
        portion.silence = static_cast<int>(silence);
        if (m_opt->verbose > 2)
            m_log.LogF(llVerbose, "adding %d audio samples of silence", static_cast<int>(delta));
    } else if (m_opt->audioSyncMethod > 1) {
        // Each correction is limited to ±audioSyncMethod samples, spread over one second of
        // output.
        const int compensation = std::clamp(static_cast<int>(delta), -m_opt->audioSyncMethod, m_opt->audioSyncMethod);
        if (!m_resampler)
            throw FFmpegException("Assertion failed: drift compensation needs the resampler");
        if (m_opt->verbose > 2)
            m_log.LogF(llVerbose, "compensating audio timestamp drift:%f compensation:%d in:%d", delta, compensation,
                       encoderRate);
        swr_set_compensation(m_resampler.get(), compensation, encoderRate);
    }
    return true;
}

// Moves each plane's pointer past the dropped samples without copying; the pointers stay inside
// the frame's buffers. portion.planes points at shifted's storage, so nothing may be pushed onto
// shifted afterwards.
void TAudioPipeline::DropFront(const AVFrame& frame, int drop, Portion& portion) const
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    // For example, planar float 5.1 dropping 10 samples moves each of the 6 planes 40 bytes.
    const int bytes = drop * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    for (int p = 0; p < planes; ++p)
        portion.shifted.push_back(frame.extended_data[p] + bytes);
    portion.planes = portion.shifted.data();
    portion.samples -= drop;
}

// The silence uses the input's format and layout, so it goes through the same resampler as the
// frame.
void TAudioPipeline::QueueSilence(const AVFrame& frame, int count)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    AVFramePtr quiet = MakeFrame();
    quiet->format = format;
    quiet->nb_samples = count;
    av_channel_layout_copy(&quiet->ch_layout, &frame.ch_layout);
    if (av_frame_get_buffer(quiet.get(), 0) < 0)
        throw FFmpegException("Out of memory in do_audio_out");
    av_samples_set_silence(quiet->extended_data, 0, count, frame.ch_layout.nb_channels, format);
    Queue(quiet->extended_data, count);
}

// With no resampler, the samples go straight to the FIFO and must be in the encoder's format. With
// one, null samples and a count of 0 flush it, and a capacity of zero or less means nothing to
// produce.
void TAudioPipeline::Queue(const uint8_t* const* samples, int count)
{
    if (!m_resampler) {
        if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(samples)), count) < count)
            throw FFmpegException("av_fifo_realloc2() failed");
        return;
    }
    const int capacity = swr_get_out_samples(m_resampler.get(), count);
    if (capacity <= 0)
        return;
    uint8_t* const* converted = m_convertBuffer.Reserve(capacity);
    if (!converted)
        throw FFmpegException("Out of memory in do_audio_out");
    const int produced = swr_convert(m_resampler.get(), const_cast<uint8_t**>(converted), capacity,
                                     const_cast<const uint8_t**>(samples), count);
    if (produced < 0)
        throw FFmpegException(ErrorText("swr_convert()", produced));
    if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(converted)), produced) <
        produced)
        throw FFmpegException("av_fifo_realloc2() failed");
}

// Flushes the resampler's held samples, then encodes with draining set so the final short frame
// goes out, padded if the encoder needs it.
void TAudioPipeline::Drain(int64_t& samplesOut, const FrameHandler& encode)
{
    if (m_resampler)
        Queue(nullptr, 0);
    EncodeQueued(samplesOut, encode, true);
}

void TAudioPipeline::EncodeQueued(int64_t& samplesOut, const FrameHandler& encode, bool draining)
{
    const AVCodecContext* encoder = m_encoder;
    const bool frameBased = FrameBased(encoder);
    for (;;) {
        const int available = av_audio_fifo_size(m_fifo.get());
        // Without draining, a frame-based encoder leaves a remainder shorter than a frame in the
        // FIFO for the next Push.
        if (available == 0 || (frameBased && available < encoder->frame_size && !draining))
            return;
        const int count = frameBased ? std::min(available, encoder->frame_size) : available;
        AVFramePtr frame = MakeFrame();
        frame->format = encoder->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        frame->sample_rate = encoder->sample_rate;
        // A short last frame is padded with silence unless the encoder takes it as it is.
        const bool pad = frameBased && count < encoder->frame_size &&
                         !(Capabilities(encoder) & AV_CODEC_CAP_SMALL_LAST_FRAME);
        // For example, with frame_size 1024, 300 samples left and no small-last-frame capability,
        // the frame holds 1024 samples, of which the last 724 are silent.
        frame->nb_samples = pad ? encoder->frame_size : count;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
        if (pad)
            av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, encoder->ch_layout.nb_channels,
                                   encoder->sample_fmt);
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->extended_data), count) < count)
            throw FFmpegException("Audio encoding failed");
        frame->pts = samplesOut;
        encode(*frame);
        // The position advances by nb_samples, padding included, and m_soundEncoded then stops
        // Push from moving samplesOut backwards.
        samplesOut += frame->nb_samples;
        m_soundEncoded = true;
    }
}

}  // namespace vantrel
