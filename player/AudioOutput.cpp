// The sound side of TPlayback: the SDL callback, audio decoding and conversion to signed 16-bit,
// the correction against the master clock and the sample array behind the audio views.
#include "player/Playback.h"

#include "media/FFmpegLogger.h"
#include "base/Format.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <cstring>

namespace vantrel {

// Fills the device buffer of `length` bytes from m_audioBuffer and decodes another frame each time
// that buffer is used up. When nothing decodes, the gap is filled with silence. The played clock
// is updated once, at the end, from the bytes of real sound handed over.
void TPlayback::FillAudio(uint8_t* stream, int length)
{
    // Taken before any decoding and stored under the sample mutex. AudioViewSamples reads it there
    // to estimate how much of the last hand-over has played since.
    const int64_t callbackTime = av_gettime_relative();
    {
        std::lock_guard lock(m_sampleMutex);
        m_callbackTime = callbackTime;
    }
    // SDL_MixAudioFormat mixes into what is already in the stream, so the stream must start as
    // silence. When muted or aborted, these zeros are all the device gets.
    std::memset(stream, 0, length);
    int handed = 0;  // bytes of decoded sound (not filler silence) given to the device
    while (length > 0) {
        if (m_audioQueue.Aborted())
            return;
        // Copied under the audio mutex and then used without it, so the lock is not held while
        // decoding.
        int index, size;
        {
            std::lock_guard lock(m_audioMutex);
            index = m_audioBufferIndex;
            size = m_audioBufferSize;
        }
        if (index >= size) {
            double clock = 0;
            int decoded = DecodeAudioFrame(clock);
            const bool gotAudio = decoded >= 0;
            // Idle means no sound came and playback is not paused. A paused player is not idle.
            m_audioIdle = !gotAudio && !m_paused;
            m_audioBufferSilent = !gotAudio;
            if (!gotAudio) {
                // Nothing to play yet (paused, waiting for data): a short stretch of silence.
                decoded = kAudioSamplesPerCallback;
                std::memset(m_audioBuffer.data(), 0, decoded);
            } else {
                m_audioBufferSerial = m_audioSerial;
                // The view gets the samples before synchronization, so it shows the decoded sound
                // without repeated or dropped samples.
                if (m_showAudio)
                    StoreSamples(m_audioBuffer.data(), decoded);
                // The returned byte count may be larger or smaller than `decoded`, and it becomes
                // the buffer size.
                decoded = SynchronizeAudio(decoded);
            }
            std::lock_guard lock(m_audioMutex);
            // m_audioClock moves only on real sound. It holds the time at the end of the decoded
            // data.
            if (gotAudio)
                m_audioClock = clock;
            m_audioBufferSize = size = decoded;
            m_audioBufferIndex = index = 0;
        }
        // For example, with size 4096, index 3000 and length 2048, the chunk is 1096 bytes. The
        // loop then decodes more to fill the remaining 952 bytes.
        const int chunk = std::min(size - index, length);
        if (!m_live.mute)
            SDL_MixAudioFormat(stream, m_audioBuffer.data() + index, AUDIO_S16SYS, chunk, m_live.audioVolume);
        length -= chunk;
        stream += chunk;
        // Filler silence is not counted, so it does not advance the played clock.
        if (!m_audioBufferSilent)
            handed += chunk;
        std::lock_guard lock(m_audioMutex);
        m_audioBufferIndex += chunk;
    }
    // The clock moves once per callback, by what this one handed over.
    std::lock_guard lock(m_audioMutex);
    // Two bytes per S16 sample times channels times rate. For example, 2 × 2 × 48000 gives 192000
    // bytes per second.
    const double bytesPerSecond = 2.0 * m_audioChannels * m_audioRate;
    if (bytesPerSecond > 0) {
        // m_audioClock is the time at the end of the buffer, so the bytes still unplayed are taken
        // off it. For example, a clock of 10.0 s with 19200 bytes left at 192000 B/s gives 9.9 s.
        const int unhanded = m_audioBufferSilent ? 0 : m_audioBufferSize - m_audioBufferIndex;
        m_playedClock.Handed(m_audioClock - unhanded / bytesPerSecond, handed / bytesPerSecond,
                             callbackTime / 1000000.0);
        // The serial is adopted only when real sound went out, so silent callbacks keep the
        // previous serial.
        if (handed > 0)
            m_audioClockSerial = m_audioBufferSerial;
    }
}

// Returns the byte count of the S16 sound written into m_audioBuffer and sets clockAfter to its
// end time. It returns -1 when paused or when m_audioQueue.Get yields no packet. Frames are
// drained from the decoder until it asks for input; packets are then fed to it one by one.
int TPlayback::DecodeAudioFrame(double& clockAfter)
{
    AVCodecContext* decoder = m_audioDecoder.get();
    const AVRational timeBase = m_format->streams[m_audioStream]->time_base;
    for (;;) {
        if (m_paused)
            return -1;
        if (!m_audioNeedsPacket) {
            const int result = avcodec_receive_frame(decoder, m_audioFrame.get());
            if (result >= 0) {
                // The pts is converted from the stream's time base to seconds. A frame without one
                // continues from the previous end time or the last packet's pts.
                if (m_audioFrame->pts != AV_NOPTS_VALUE)
                    m_audioPts = m_audioFrame->pts * av_q2d(timeBase);
                const int bytes = ConvertAudio(m_audioFrame.get());
                av_frame_unref(m_audioFrame.get());
                // A frame that fails to convert is dropped, and the next one is tried.
                if (bytes < 0)
                    continue;
                // For example, 4096 bytes of stereo at 48000 Hz advance m_audioPts by 4096 /
                // 192000 ≈ 0.0213 s.
                m_audioPts += static_cast<double>(bytes) / (2 * m_audioChannels * m_audioRate);
                clockAfter = m_audioPts;
                return bytes;
            }
            // EAGAIN, EOF and errors all lead to fetching a packet. Only errors other than EAGAIN
            // and EOF are logged.
            m_audioNeedsPacket = true;
            if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
                FFLogger().LogMessage(m_settings.logSender, llInfo, "avcodec_decode_audio2() failed");
        }
        TQueuedPacket entry;
        if (m_audioQueue.Get(entry, false) <= 0)
            return -1;
        // A flush entry clears the decoder's buffered data and takes the entry's serial. FillAudio
        // copies that serial to m_audioBufferSerial with the next decoded buffer.
        if (entry.flush) {
            avcodec_flush_buffers(decoder);
            m_audioNeedsPacket = true;
            m_audioSerial = entry.seekSerial;
            continue;
        }
        if (entry.packet->pts != AV_NOPTS_VALUE)
            m_audioPts = entry.packet->pts * av_q2d(timeBase);
        // A packet with no data and zero size is skipped and never sent to the decoder.
        if (!entry.packet->data && entry.packet->size == 0)
            continue;
        // A rejected packet is dropped. m_audioNeedsPacket stays true, so the next packet is
        // fetched.
        if (avcodec_send_packet(decoder, entry.packet.get()) < 0) {
            FFLogger().LogMessage(m_settings.logSender, llInfo, "avcodec_decode_audio2() failed");
            continue;
        }
        m_audioNeedsPacket = false;
    }
}

// Resamples the frame into m_audioBuffer as interleaved S16 at m_audioRate with m_audioChannels
// channels, and returns the byte count or -1. The resampler is rebuilt only when the frame's
// format, rate or layout differs from the cached ones.
int TPlayback::ConvertAudio(const AVFrame* frame)
{
    if (!m_resampler || frame->format != m_resamplerFormat || frame->sample_rate != m_resamplerRate ||
        av_channel_layout_compare(&frame->ch_layout, &m_resamplerLayout) != 0) {
        // The old resampler is cleared before the rebuild. If the rebuild fails, m_resampler stays
        // null and the next frame tries again.
        m_resampler.reset();
        av_channel_layout_uninit(&m_resamplerLayout);
        AVChannelLayout output;
        av_channel_layout_default(&output, m_audioChannels);
        SwrContext* resampler = nullptr;
        if (swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, m_audioRate, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            const char* name = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format));
            FFLogger().LogFormat(m_settings.logSender, llError, "Cannot convert %s sample format to %s sample format",
                                 name ? name : "?", "s16");
            return -1;
        }
        m_resampler.reset(resampler);
        av_channel_layout_copy(&m_resamplerLayout, &frame->ch_layout);
        m_resamplerFormat = frame->format;
        m_resamplerRate = frame->sample_rate;
    }
    const int bytesPerSample = 2 * m_audioChannels;
    // Room is left for the correction to stretch the buffer by a tenth.
    const int capacity = kAudioBufferSize * 10 / 11 / bytesPerSample;
    uint8_t* output[] = {m_audioBuffer.data()};
    // Returns samples per channel written. Input that does not fit stays buffered inside the
    // resampler.
    const int samples = swr_convert(m_resampler.get(), output, capacity,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (samples < 0) {
        FFLogger().LogMessage(m_settings.logSender, llError, "av_audio_convert() failed");
        return -1;
    }
    return samples * bytesPerSample;
}

// Corrects only when video (present) or an external clock is master; otherwise the size is
// returned unchanged. m_audioDiff decides whether the audio-minus-master difference calls for a
// correction, and AudioCorrectedSize gives the new byte count. A smaller count simply drops the
// tail.
int TPlayback::SynchronizeAudio(int size)
{
    const bool videoMaster = m_settings.syncMaster == TSyncMaster::Video && HasVideo();
    if (!videoMaster && m_settings.syncMaster != TSyncMaster::External)
        return size;
    const double diff = AudioClock() - MasterClock();
    if (!m_audioDiff.Measure(diff))
        return size;
    const int bytesPerSample = 2 * m_audioChannels;
    const int wanted = AudioCorrectedSize(size, diff, m_audioRate, m_audioChannels);
    // At least one whole sample frame is needed to repeat. The bytes from size up to wanted get
    // copies of it.
    if (wanted > size && size >= bytesPerSample) {
        // Stretch by repeating the last sample.
        uint8_t* last = m_audioBuffer.data() + size - bytesPerSample;
        for (uint8_t* fill = last + bytesPerSample; fill < m_audioBuffer.data() + wanted; fill += bytesPerSample)
            std::memcpy(fill, last, bytesPerSample);
    }
    return wanted;
}

// Copies the samples into a ring of kSampleArraySize values, in pieces that stop at the end of the
// array. For example, with 3 slots left and 5 samples, 3 go to the end, 2 go to the start, and the
// index becomes 2.
void TPlayback::StoreSamples(const uint8_t* data, int size)
{
    const int16_t* samples = reinterpret_cast<const int16_t*>(data);
    int count = size / 2;
    std::lock_guard lock(m_sampleMutex);
    while (count > 0) {
        const int chunk = std::min(count, kSampleArraySize - m_sampleIndex);
        std::memcpy(&m_samples[m_sampleIndex], samples, chunk * sizeof(int16_t));
        samples += chunk;
        count -= chunk;
        m_sampleIndex = (m_sampleIndex + chunk) % kSampleArraySize;
    }
}

// Returns `count` frames of `channels` values for the audio views. The start lies behind the write
// index by the unplayed buffer, less what has played since the last callback. While paused,
// m_viewStart is kept, so the same window is returned.
void TPlayback::AudioViewSamples(std::vector<int16_t>& samples, int count, bool waveform)
{
    const int channels = std::max(1, m_audioChannels);
    int unplayed;
    {
        std::lock_guard lock(m_audioMutex);
        unplayed = m_audioBufferSize - m_audioBufferIndex;
    }
    std::lock_guard lock(m_sampleMutex);
    // Also handles negative indices: -5 maps to kSampleArraySize - 5.
    auto wrap = [](int index) { return ((index % kSampleArraySize) + kSampleArraySize) % kSampleArraySize; };
    if (!m_paused) {
        const int bytesPerSample = 2 * channels;
        // For example, 8192 unplayed stereo bytes are 2048 frames. 10 ms at 48000 Hz takes off 480
        // frames, and count 512 adds 1024, giving 2592.
        int delay = unplayed / bytesPerSample;
        delay -= static_cast<int>((av_gettime_relative() - m_callbackTime) * m_audioRate / 1000000);
        delay += 2 * count;
        delay = std::max(delay, count);
        int start = wrap(m_sampleIndex - delay * channels);
        if (waveform) {
            // Start on a rising edge near the playing point, so the wave stands still.
            int best = start;
            int bestScore = -0x8000;
            // Looks back over up to 1000 values for an index where the samples 4 and 5 frames on
            // differ in sign (their XOR is negative). Among those it takes the one where the first
            // sample most exceeds the one 9 frames on. Without such a crossing, start is kept.
            for (int i = 0; i < 1000; i += channels) {
                const int index = wrap(start - i);
                const int a = m_samples[index];
                const int b = m_samples[wrap(index + 4 * channels)];
                const int c = m_samples[wrap(index + 5 * channels)];
                const int d = m_samples[wrap(index + 9 * channels)];
                const int score = a - d;
                if (bestScore < score && (b ^ c) < 0) {
                    bestScore = score;
                    best = index;
                }
            }
            start = best;
        }
        m_viewStart = start;
    }
    samples.resize(static_cast<size_t>(count) * channels);
    for (int i = 0; i < count * channels; ++i)
        samples[i] = m_samples[wrap(m_viewStart + i)];
}

}  // namespace vantrel
