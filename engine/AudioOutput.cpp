// The audio path: volume, synchronisation with the input clock (dropping samples, inserting
// silence, or drift compensation in the resampler), conversion to the encoder's format and
// framing through a FIFO for the encoder.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// Volume is in 256ths, so 256 leaves samples unchanged. Adding 128 before dividing by 256 and
// flooring rounds to the nearest value, and the clamp makes loud gains saturate instead of
// wrapping. For example, an int16 sample of 20000 at volume 512 gives floor((10240000 + 128) /
// 256) = 40000, which is clamped to 32767.
template <typename Sample>
void ScaleSamples(Sample* samples, size_t count, int volume)
{
    constexpr double low = std::numeric_limits<Sample>::lowest();
    constexpr double high = std::numeric_limits<Sample>::max();
    for (size_t n = 0; n < count; ++n)
        samples[n] = static_cast<Sample>(std::clamp(std::floor((samples[n] * static_cast<double>(volume) + 128) / 256),
                                                    low, high));
}

// Float samples are scaled with no rounding and no clamp, so a gain above 256 can push values past
// ±1.0.
template <typename Sample>
void ScaleFloatSamples(Sample* samples, size_t count, int volume)
{
    for (size_t n = 0; n < count; ++n)
        samples[n] = samples[n] * volume / 256;
}

// The engine's own encoders have no library codec; they take whole frames, the last padded.
int Capabilities(const AVCodecContext* encoder) { return encoder->codec ? encoder->codec->capabilities : 0; }

// Converted samples not yet encoded: those in the FIFO and those the resampler holds back (its
// delay, which moves into the FIFO when a change of the input's format drains it).
int64_t PendingSamples(const TOutputStream& ost)
{
    int64_t pending = av_audio_fifo_size(ost.fifo.get());
    // swr_get_delay is asked in the encoder's rate, so the resampler's held-back input is counted
    // in output samples, the same unit as the FIFO size.
    if (ost.resampler)
        pending += swr_get_delay(ost.resampler.get(), ost.codec->sample_rate);
    return pending;
}

// True only when the encoder needs exactly frame_size samples per frame. A frame_size of 0 or 1,
// or the variable-frame-size capability, lets any count through in one frame.
bool FrameBased(const AVCodecContext* encoder)
{
    return encoder->frame_size > 1 && !(Capabilities(encoder) & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
}

}  // namespace

// Works in place on the decoded frame. If av_frame_make_writable fails, the frame goes on unscaled
// and nothing is reported. av_get_packed_sample_fmt maps planar formats to their packed form, so
// S16P takes the same case as S16.
void TCustomFFmpeg::ApplyVolume(AVFrame& frame) const
{
    const int volume = m_opt.audioVolume;
    if (volume == 256 || av_frame_make_writable(&frame) < 0)
        return;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    // Packed audio is one plane of interleaved values, and planar audio is one plane per channel.
    // For example, 1024 stereo samples give one plane of 2048 values when packed, or two planes of
    // 1024 when planar.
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

// Called whenever the frame's format differs from the one recorded in conversionInput. The change
// is logged only when a format was recorded before, so the first frame is silent. The old
// resampler is flushed into the FIFO, and a new one is built only when the frame differs from the
// encoder or drift compensation is on. Otherwise no resampler is kept and QueueSamples writes the
// frame straight to the FIFO.
void TCustomFFmpeg::RebuildAudioConversion(TOutputStream& ost, const TInputStream& ist, const AVFrame& frame)
{
    const AVCodecContext* encoder = ost.codec;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (!ost.conversionInput.Empty()) {
        char layout[128] = "unknown";
        av_channel_layout_describe(&frame.ch_layout, layout, sizeof layout);
        const char* formatName = av_get_sample_fmt_name(format);
        LogF(llInfo, "Input Stream #%d.%d audio changed to %d Hz, %s, %s", ist.fileIndex, ist.index, frame.sample_rate,
             layout, formatName ? formatName : "none");
    }
    // What the old conversion still holds was converted from the old input: it goes out first.
    if (ost.resampler)
        QueueSamples(ost, nullptr, 0);
    ost.resampler.reset();
    const bool matches = frame.sample_rate == encoder->sample_rate && format == encoder->sample_fmt &&
                         av_channel_layout_compare(&frame.ch_layout, &encoder->ch_layout) == 0;
    // Drift compensation keeps a resampler even when the formats match, because
    // swr_set_compensation in DoAudioOut needs one. Without it, that path throws.
    if (!matches || ost.driftCompensation) {
        SwrContext* resampler = nullptr;
        // The library's declaration lacks const; neither layout is changed.
        if (swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(&encoder->ch_layout), encoder->sample_fmt,
                                encoder->sample_rate, const_cast<AVChannelLayout*>(&frame.ch_layout), format,
                                frame.sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            // Frees a context that was allocated but failed to initialise; the previous resampler
            // has already been reset.
            swr_free(&resampler);
            throw FFmpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                         frame.ch_layout.nb_channels, frame.sample_rate,
                                         encoder->ch_layout.nb_channels, encoder->sample_rate));
        }
        ost.resampler.reset(resampler);
    }
    // Recording the frame's format is what makes later frames with the same format skip this
    // rebuild.
    ost.conversionInput.Assign(frame);
}

// Runs once per decoded frame and leaves any remainder shorter than a frame in the FIFO. Both
// branches below work on ost.syncOpts, the output position in encoder samples that becomes each
// encoded frame's pts.
void TCustomFFmpeg::DoAudioOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist, const AVFrame& frame)
{
    const int decoderRate = frame.sample_rate;
    const auto decoderFormat = static_cast<AVSampleFormat>(frame.format);
    const int decoderChannels = frame.ch_layout.nb_channels;
    const int encoderRate = ost.codec->sample_rate;
    // Broadcast recordings switch between 5.1 and stereo at every advert: the conversion
    // follows the input while the encoder keeps its own format.
    if (!ost.conversionInput.Matches(frame))
        RebuildAudioConversion(ost, ist, frame);

    // The input, possibly shortened at its front or preceded by silence.
    const uint8_t* const* input = frame.extended_data;
    int inputSamples = frame.nb_samples;
    int silence = 0;
    std::vector<const uint8_t*> shifted;
    if (m_opt.audioSyncMethod) {
        const TInputStream& sync = run.ists[ost.syncIndex];
        // Dividing by 1000000 treats the pts and startTime as microseconds.
        const double syncIpts = (sync.pts - m_opt.startTime) / 1000000.0;
        const int64_t fifoSamples = PendingSamples(ost);
        // The difference, in encoder samples, between where the sync stream's clock puts the
        // output and where it will be once the pending samples are out. Positive means the output
        // lags, so silence is added; negative means it leads, so input is dropped. For example,
        // 2.0 s × 48000 − 95000 − 500 = 500.
        const double delta = syncIpts * encoderRate - ost.syncOpts - fifoSamples;
        // Rescaled to the decoder's rate, because dropping and silence act on the input before
        // resampling. For example, 500 at 48000 Hz with a 44100 Hz input gives 459.
        const auto sampleDelta = static_cast<int64_t>(delta * decoderRate / encoderRate);
        // Differences of 50 encoder samples or fewer are ignored.
        if (std::fabs(delta) > 50) {
            // The first correction of a stream, or a gap beyond the threshold (in seconds, times
            // the rate), is fixed at once. A smaller gap is only compensated gradually, and only
            // when the method is above 1.
            if (ist.isStart || std::fabs(delta) > m_opt.audioDriftThreshold * encoderRate) {
                if (sampleDelta < 0) {
                    // At most the whole frame is dropped; the rest of a larger lead is taken from
                    // later frames.
                    const int drop = static_cast<int>(std::min<int64_t>(-sampleDelta, inputSamples));
                    const bool planar = av_sample_fmt_is_planar(decoderFormat);
                    const int planes = planar ? decoderChannels : 1;
                    // The byte offset skips the dropped samples in each plane. For example, packed
                    // S16 stereo dropping 100 samples moves 100 × 2 × 2 = 400 bytes.
                    const int bytes = drop * av_get_bytes_per_sample(decoderFormat) * (planar ? 1 : decoderChannels);
                    for (int p = 0; p < planes; ++p)
                        shifted.push_back(frame.extended_data[p] + bytes);
                    input = shifted.data();
                    inputSamples -= drop;
                    if (m_opt.verbose > 2)
                        LogF(llVerbose, "discarding %d audio samples", static_cast<int>(-delta));
                    ist.isStart = false;
                    // When the whole frame is dropped, nothing is queued or encoded for it.
                    if (inputSamples == 0)
                        return;
                } else {
                    silence = static_cast<int>(sampleDelta);
                    ist.isStart = false;
                    if (m_opt.verbose > 2)
                        LogF(llVerbose, "adding %d audio samples of silence", static_cast<int>(delta));
                }
            } else if (m_opt.audioSyncMethod > 1) {
                // Each correction is limited to ±audioSyncMethod samples and is spread over
                // encoderRate output samples, which is one second.
                const int compensation =
                    std::clamp(static_cast<int>(delta), -m_opt.audioSyncMethod, m_opt.audioSyncMethod);
                if (!ost.resampler)
                    throw FFmpegException("Assertion failed: drift compensation needs the resampler");
                if (m_opt.verbose > 2)
                    LogF(llVerbose, "compensating audio timestamp drift:%f compensation:%d in:%d", delta, compensation,
                         encoderRate);
                swr_set_compensation(ost.resampler.get(), compensation, encoderRate);
            }
        }
    } else {
        // Without a sync method, the output position follows this stream's own pts, less what is
        // still pending.
        const int64_t following = std::llrint((ist.pts - m_opt.startTime) / 1000000.0 * encoderRate) - PendingSamples(ost);
        // Following the input clock never goes back over sound already encoded: inputs whose
        // times overlap by a few milliseconds (a splice, a change of rate) would otherwise make
        // packets overlap.
        ost.syncOpts = ost.soundEncoded ? std::max(following, ost.syncOpts) : following;
    }

    // The silence is queued before the input, so it fills the gap in front of it.
    if (silence > 0) {
        AVFramePtr quiet = MakeFrame();
        quiet->format = decoderFormat;
        quiet->nb_samples = silence;
        av_channel_layout_copy(&quiet->ch_layout, &frame.ch_layout);
        if (av_frame_get_buffer(quiet.get(), 0) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
        // The silence is made in the decoder's format and layout, so it goes through the same
        // conversion as the input.
        av_samples_set_silence(quiet->extended_data, 0, silence, decoderChannels, decoderFormat);
        QueueSamples(ost, quiet->extended_data, silence);
    }
    QueueSamples(ost, input, inputSamples);
    // draining is false, so a frame-based encoder only gets whole frames here.
    EncodeQueuedAudio(run, ost, false);
}

// With no resampler, the samples must already be in the encoder's format. With one, calling with
// null samples and a count of 0 flushes what it holds.
void TCustomFFmpeg::QueueSamples(TOutputStream& ost, const uint8_t* const* samples, int count)
{
    // Without samples, the resampler gives what it still holds.
    if (!ost.resampler) {
        if (av_audio_fifo_write(ost.fifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(samples)), count) < count)
            throw FFmpegException("av_fifo_realloc2() failed");
        return;
    }
    // swr_get_out_samples bounds the output for count new input samples plus the resampler's
    // buffered ones, which sizes the conversion buffer.
    const int capacity = swr_get_out_samples(ost.resampler.get(), count);
    if (capacity <= 0)
        return;
    // A null result from Reserve is treated as out of memory.
    uint8_t* const* converted = ost.convertBuffer.Reserve(capacity);
    if (!converted)
        throw FFmpegException("Out of memory in do_audio_out");
    const int produced = swr_convert(ost.resampler.get(), const_cast<uint8_t**>(converted), capacity,
                                     const_cast<const uint8_t**>(samples), count);
    if (produced < 0)
        throw FFmpegException(ErrorText("swr_convert()", produced));
    // Only the samples swr_convert actually produced are written; the rest of the capacity is
    // unused.
    if (av_audio_fifo_write(ost.fifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(converted)), produced) < produced)
        throw FFmpegException("av_fifo_realloc2() failed");
}

// Pulls frames from the FIFO until it holds too few. A frame-based encoder gets exactly frame_size
// samples, or the short remainder when draining; any other encoder gets everything available in
// one frame.
void TCustomFFmpeg::EncodeQueuedAudio(TranscodeRun& run, TOutputStream& ost, bool draining)
{
    AVCodecContext* encoder = ost.codec;
    AVAudioFifo* fifo = ost.fifo.get();
    const bool frameBased = FrameBased(encoder);
    for (;;) {
        int available = av_audio_fifo_size(fifo);
        int count;
        if (frameBased) {
            if (available >= encoder->frame_size)
                count = encoder->frame_size;
            else if (draining && available > 0)
                count = available;  // the last, short frame
            else
                return;
        } else {
            if (available == 0)
                return;
            count = available;
        }
        AVFramePtr frame = MakeFrame();
        frame->format = encoder->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        frame->sample_rate = encoder->sample_rate;
        // A short last frame is padded with silence unless the encoder takes it as it is.
        const bool pad = frameBased && count < encoder->frame_size &&
                         !(Capabilities(encoder) & AV_CODEC_CAP_SMALL_LAST_FRAME);
        // A padded frame is filled with silence first, and the FIFO read then overwrites only its
        // first count samples. For example, with frame_size 1152 and 400 samples left, 752 silent
        // samples follow.
        frame->nb_samples = pad ? encoder->frame_size : count;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
        if (pad)
            av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, encoder->ch_layout.nb_channels,
                                   encoder->sample_fmt);
        if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), count) < count)
            throw FFmpegException("Audio encoding failed");
        frame->pts = ost.syncOpts;
        EncodeFrame(run, ost, frame.get());
        // The position advances by nb_samples, padding included, so the next pts follows the
        // padded frame.
        ost.syncOpts += frame->nb_samples;
        // Once set, this stops DoAudioOut's following branch from moving syncOpts backwards.
        ost.soundEncoded = true;
    }
}

}  // namespace vantrel
