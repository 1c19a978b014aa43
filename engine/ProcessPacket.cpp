// One input packet through its input stream: clock bookkeeping, decoding where an output
// re-encodes, and stream copy into every output stream fed by it; decoded frames routed to the
// audio and picture pipelines, encoded packets to the output; subtitles.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/TimestampContinuity.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/time.h>
}

#include <chrono>
#include <cstring>
#include <thread>

namespace vantrel {

// A null packet means the input has ended. Timing and stream copy are skipped, the decoder is
// drained, and the encoders fed by this stream are drained unless run.keepEncoders is set. The
// result is -1 when decoding failed, otherwise 0 or DecodeSubtitle's result.
int TCustomFFmpeg::ProcessPacket(TranscodeRun& run, TInputStream& ist, const AVPacket* packet)
{
    // On the first packet the predicted clock starts from the stream's current time.
    if (ist.nextPts == AV_NOPTS_VALUE)
        ist.nextPts = ist.pts;
    // A packet's dts, turned into microseconds, resets both clocks. Packets without a dts keep the
    // predicted time.
    if (packet && packet->dts != AV_NOPTS_VALUE)
        ist.nextPts = ist.pts = av_rescale_q(packet->dts, ist.st->time_base, AV_TIME_BASE_Q);
    // The index comes from pointer arithmetic, so `ist` must be an element of run.ists.
    const int sourceIndex = static_cast<int>(&ist - run.ists.data());

    if (packet) {
        // Stream copy works on packets; re-encoding outputs of the same input get the pictures.
        const int64_t packetPts = ist.nextPts;
        // With no decoder, packet durations drive the clock. When decoding, TakePictureTime and
        // DispatchFrame advance it frame by frame.
        if (!ist.decodingNeeded) {
            ist.pts = ist.nextPts;
            ist.nextPts += PacketDuration(ist, *packet);
            EmulateRate(ist);
        }
        // A copy cannot start between key frames: it leaves out what lies before the start, and
        // starts at the first key frame after it.
        const int64_t start = run.files[ist.fileIndex].cut.start;
        // Packets before the cut's start never reach a copy. CopyPacket also drops leading packets
        // that are not key frames.
        if (start == AV_NOPTS_VALUE || packetPts >= start)
            for (TOutputStream& ost : run.osts)
                if (ost.sourceIndex == sourceIndex && !ost.encodingNeeded)
                    CopyPacket(run, ist, ost, *packet);
    }
    if (!ist.decodingNeeded)
        return 0;
    // Subtitles are decoded packet by packet. A null packet gives nothing to decode and returns 0.
    if (ist.st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        return packet ? DecodeSubtitle(run, ist, *packet) : 0;

    // The frame goes by reference because DispatchFrame may replace it, for example with the kept
    // part of an audio frame.
    if (ist.decoder.Decode(packet, [&](AVFramePtr& frame) { DispatchFrame(run, ist, frame); }) < 0)
        return -1;
    if (!packet && !run.keepEncoders)
        FlushEncoders(run, ist);
    return 0;
}

// Example: a best-effort timestamp of 180000 in a 1/90000 time base gives 2000000 microseconds.
// The duration is the frame's pkt_duration, or else one frame at the average (or else the real)
// frame rate: 25/1 gives 40000 microseconds. With neither, the duration is 0 and nextPts equals
// pts.
void TCustomFFmpeg::TakePictureTime(TInputStream& ist, const AVFrame& picture) const
{
    const int64_t timestamp = picture.best_effort_timestamp;
    const int64_t time =
        timestamp != AV_NOPTS_VALUE ? av_rescale_q(timestamp, ist.st->time_base, AV_TIME_BASE_Q) : AV_NOPTS_VALUE;
    // A picture stamped far from where its packets put the stream keeps the stream's time.
    ist.pts = time != AV_NOPTS_VALUE && !PictureTimeIsWild(time, ist.nextPts, m_opt.dtsDeltaThreshold)
                  ? time
                  : ist.nextPts;
    int64_t duration =
        picture.pkt_duration > 0 ? av_rescale_q(picture.pkt_duration, ist.st->time_base, AV_TIME_BASE_Q) : 0;
    if (duration <= 0) {
        const AVRational rate = ist.st->avg_frame_rate.num ? ist.st->avg_frame_rate : ist.st->r_frame_rate;
        duration = rate.num && rate.den ? av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q) : 0;
    }
    ist.nextPts = ist.pts + duration;
    // The picture's quality is kept on the input stream.
    ist.quality = static_cast<float>(picture.quality);
}

void TCustomFFmpeg::DispatchFrame(TranscodeRun& run, TInputStream& ist, AVFramePtr& frame)
{
    const AVMediaType type = ist.st->codecpar->codec_type;
    const CutWindow& cut = run.files[ist.fileIndex].cut;
    int64_t keptEnd = 0;  // the end of what goes on
    if (type == AVMEDIA_TYPE_AUDIO) {
        // Audio time follows the sample count: 1024 samples at 48000 Hz move nextPts on by 21333
        // microseconds, the division truncating. With a sample rate of 0 the clock does not move.
        ist.pts = ist.nextPts;
        if (frame->sample_rate > 0)
            ist.nextPts += static_cast<int64_t>(frame->nb_samples) * 1000000 / frame->sample_rate;
        EmulateRate(ist);
        // Sound is cut to the sample at the window's bounds.
        const SampleSpan span = cut.SoundSpan(ist.pts, frame->nb_samples, frame->sample_rate);
        // A span of 0 samples means the whole frame lies outside the window, and it is dropped.
        if (span.count == 0)
            return;
        if (span.count != frame->nb_samples) {
            // A partial span replaces the frame. Its time moves forward by the offset of the first
            // sample kept.
            frame = SoundPart(*frame, span);
            ist.pts += static_cast<int64_t>(span.first) * 1000000 / frame->sample_rate;
        }
        keptEnd = ist.pts + (frame->sample_rate > 0 ? int64_t{frame->nb_samples} * 1000000 / frame->sample_rate : 0);
        ApplyVolume(*frame, m_opt.audioVolume);
    } else if (type == AVMEDIA_TYPE_VIDEO) {
        // The order matters: the time is taken first, because the rate emulation and the cut check
        // both read ist.pts and ist.nextPts.
        TakePictureTime(ist, *frame);
        PreprocessPicture(ist, frame);
        EmulateRate(ist);
        if (!cut.KeepsPicture(ist.pts, ist.nextPts - ist.pts))
            return;  // decoded only to reach the start, or past the end
        keptEnd = ist.nextPts;
    } else {
        // Only audio and video frames come from the decoder here; subtitles take DecodeSubtitle
        // before this point.
        throw FFmpegException("invalid codec_type");
    }
    // The span recorded runs from the kept media's start to keptEnd.
    m_streamSpans.Record(ist.fileIndex, ist.index, type, ist.pts, keptEnd - ist.pts);

    const int sourceIndex = static_cast<int>(&ist - run.ists.data());
    for (TOutputStream& ost : run.osts) {
        if (ost.sourceIndex != sourceIndex || !ost.encodingNeeded)
            continue;
        if (type == AVMEDIA_TYPE_AUDIO) {
            ost.audio.Push(*frame, ist, run.ists[ost.syncIndex], ost.syncOpts, AudioEncoding(run, ost));
        } else if (!m_usingFilters) {
            DoVideoOut(run, ost, ist, frame.get());
        } else {
            ost.picture.Filter(*frame, ist.pts, [&](AVFrame& filtered) { DoVideoOut(run, ost, ist, &filtered); });
        }
    }
}

// `ahead` is how far the stream's time, in microseconds, runs ahead of the time elapsed since the
// stream started. The code sleeps only when it is more than 1 ms ahead, in whole milliseconds:
// 2500 microseconds ahead gives a 2 ms sleep.
void TCustomFFmpeg::EmulateRate(const TInputStream& ist) const
{
    if (!m_opt.rateEmu)
        return;
    const int64_t ahead = ist.pts - (Now() - ist.start);
    if (ahead > 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
}

// Encoders that are already drained are skipped, so flushing twice does nothing more. Audio
// pipelines are drained before their encoders, so the last buffered samples are encoded before the
// encoder's own drain. Subtitle outputs are not drained here.
void TCustomFFmpeg::FlushEncoders(TranscodeRun& run, TInputStream& ist)
{
    const int sourceIndex = static_cast<int>(&ist - run.ists.data());
    for (TOutputStream& ost : run.osts) {
        if (ost.sourceIndex != sourceIndex || !ost.encodingNeeded || ost.encoder->Drained())
            continue;
        const AVMediaType type = ost.codec->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO)
            ost.audio.Drain(ost.syncOpts, AudioEncoding(run, ost));
        if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)
            ost.encoder->Drain([&](AVPacket& packet) { DeliverEncoded(run, ost, packet); });
    }
}

// The handler holds `run` and `ost` by reference and must not outlive them.
TAudioPipeline::FrameHandler TCustomFFmpeg::AudioEncoding(TranscodeRun& run, TOutputStream& ost)
{
    return [this, &run, &ost](const AVFrame& frame) { EncodeFrame(run, ost, &frame); };
}

void TCustomFFmpeg::EncodeFrame(TranscodeRun& run, TOutputStream& ost, const AVFrame* frame)
{
    ost.encoder->Encode(frame, [&](AVPacket& packet) { DeliverEncoded(run, ost, packet); });
}

// Byte counts are taken before delivery. Times move from the encoder's time base to the output
// stream's before writing.
void TCustomFFmpeg::DeliverEncoded(TranscodeRun& run, TOutputStream& ost, AVPacket& packet)
{
    if (ost.codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        run.reporter.AddAudioBytes(packet.size);
    } else {
        run.reporter.AddVideoBytes(packet.size);
        if (!m_opt.vstatsFileName.empty())
            WriteVideoStatistics(run, ost, packet);
    }
    av_packet_rescale_ts(&packet, ost.codec->time_base, ost.st->time_base);
    packet.time_base = ost.st->time_base;
    packet.stream_index = ost.index;
    run.output.Write(ost, &packet);
}

// A result of 0 or less is returned as it is: either nothing was decoded or decoding failed. The
// subtitle's time is the stream's predicted time, and it is not advanced here.
int TCustomFFmpeg::DecodeSubtitle(TranscodeRun& run, TInputStream& ist, const AVPacket& packet)
{
    AVSubtitle subtitle{};
    const int decoded = ist.decoder.DecodeSubtitle(packet, subtitle);
    if (decoded <= 0)
        return decoded;
    // Frees the rectangles on every way out.
    std::unique_ptr<AVSubtitle, void (*)(AVSubtitle*)> owner(&subtitle, avsubtitle_free);
    ist.pts = ist.nextPts;
    // Subtitles before the cut's start are dropped; they are freed through `owner`.
    if (const int64_t start = run.files[ist.fileIndex].cut.start; start != AV_NOPTS_VALUE && ist.pts < start)
        return 0;
    const int sourceIndex = static_cast<int>(&ist - run.ists.data());
    // Outputs that gave up after an encoding failure get no more subtitles.
    for (TOutputStream& ost : run.osts)
        if (ost.sourceIndex == sourceIndex && ost.encodingNeeded && !ost.subtitlesGivenUp)
            DoSubtitleOut(run, ost, ist, subtitle, packet.pts);
    return 0;
}

// A subtitle with no packet pts is an error: it throws when exitOnError is set, else it is logged
// and skipped.
void TCustomFFmpeg::DoSubtitleOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist,
                                  const AVSubtitle& decoded, int64_t packetPts)
{
    constexpr int kSubtitleBufferSize = 1024 * 1024;
    if (packetPts == AV_NOPTS_VALUE) {
        if (m_opt.exitOnError)
            throw FFmpegException("Subtitle packets must have a pts");
        Log(llError, "Subtitle packets must have a pts");
        return;
    }
    // One 1 MiB buffer, allocated on first use, is shared by every subtitle output. Each encoded
    // subtitle is copied out of it before the next one is encoded.
    if (m_subtitleBuffer.empty())
        m_subtitleBuffer.resize(kSubtitleBufferSize);
    AVCodecContext* encoder = ost.codec;
    // Each output encodes its own copy of the header: the times and the rectangle count change
    // below, and the next output (and avsubtitle_free) need the decoded ones. The rectangles
    // themselves stay the decoded subtitle's.
    AVSubtitle subtitle = decoded;
    // DVB subtitles are encoded twice: once to show them and once to clear them.
    const int passes = encoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // The time in microseconds is the packet's pts plus the display start in milliseconds.
        // Example: pts 90000 at 1/90000 with a start of 500 ms gives 1500000.
        subtitle.pts = av_rescale_q(packetPts, ist.st->time_base, AV_TIME_BASE_Q) +
                       av_rescale_q(subtitle.start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
        // The end becomes relative to the start. On the second pass the start is already 0, so the
        // times stay the same.
        subtitle.end_display_time -= subtitle.start_display_time;
        subtitle.start_display_time = 0;
        // The second pass encodes no rectangles, which clears what the first one showed.
        if (pass == 1)
            subtitle.num_rects = 0;
        // The return value is the number of bytes encoded; a negative value means encoding failed.
        const int size = avcodec_encode_subtitle(encoder, m_subtitleBuffer.data(), kSubtitleBufferSize, &subtitle);
        if (size < 0) {
            if (m_opt.exitOnError)
                throw FFmpegException("Subtitle encoding failed");
            // The pictures and the sound go on; the stream keeps the subtitles made so far.
            LogF(llWarning, "Subtitle encoding failed: no further subtitles for output stream #%d.%d", ost.fileIndex,
                 ost.index);
            ost.subtitlesGivenUp = true;
            return;
        }
        AVPacketPtr output = MakePacket();
        if (av_new_packet(output.get(), size) < 0)
            throw FFmpegException("Subtitle encoding failed");
        std::memcpy(output->data, m_subtitleBuffer.data(), size);
        output->stream_index = ost.index;
        output->pts = av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, ost.st->time_base);
        // The offset adds 90 ticks per millisecond. The start was reset to 0 above, so pass 0 adds
        // nothing, and pass 1 adds the end: 2000 ms gives 180000.
        if (passes == 2)
            output->pts += 90 * (pass == 0 ? subtitle.start_display_time : subtitle.end_display_time);
        output->dts = output->pts;
        // Only single-pass subtitles carry a duration; the two-pass ones end with their clearing
        // packet.
        if (passes == 1)
            output->duration = av_rescale_q(subtitle.end_display_time, AVRational{1, 1000}, ost.st->time_base);
        output->time_base = ost.st->time_base;
        run.output.Write(ost, output.get());
    }
}

// A copy must begin on a key frame unless copyInitialNonKeyframes is set. frameNumber counts the
// packets copied, so after the first one is copied, packets that are not key frames follow too.
void TCustomFFmpeg::CopyPacket(TranscodeRun& run, TInputStream& ist, TOutputStream& ost, const AVPacket& packet)
{
    if (ost.frameNumber == 0 && !(packet.flags & AV_PKT_FLAG_KEY) && !m_opt.copyInitialNonKeyframes)
        return;
    AVPacketPtr output = MakePacket();
    // The new packet references the input's data instead of copying it.
    if (!output || av_packet_ref(output.get(), &packet) < 0)
        throw FFmpegException("Not enough memory");
    output->stream_index = ost.index;
    const AVMediaType type = ost.st->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO)
        run.reporter.AddAudioBytes(packet.size);
    else if (type == AVMEDIA_TYPE_VIDEO) {
        run.reporter.AddVideoBytes(packet.size);
        // For copied video, syncOpts counts the packets passed on.
        ++ost.syncOpts;
    }
    const AVRational inBase = ist.st->time_base;
    const AVRational outBase = ost.st->time_base;
    // The start time, in microseconds, is taken off both times so the output begins near zero. A
    // start of 10 s with a 1/1000 output time base gives 10000.
    const int64_t startOffset = av_rescale_q(m_opt.startTime, AV_TIME_BASE_Q, outBase);
    output->pts = packet.pts != AV_NOPTS_VALUE ? av_rescale_q(packet.pts, inBase, outBase) - startOffset
                                               : AV_NOPTS_VALUE;
    // A packet without a dts takes the stream's clock, which ProcessPacket kept in microseconds.
    output->dts = (packet.dts == AV_NOPTS_VALUE ? av_rescale_q(ist.pts, AV_TIME_BASE_Q, outBase)
                                                : av_rescale_q(packet.dts, inBase, outBase)) -
                  startOffset;
    output->duration = av_rescale_q(packet.duration, inBase, outBase);
    output->time_base = outBase;
    run.output.Write(ost, output.get());
    // The span recorded covers the copied packet, from the stream's time to its predicted next
    // time.
    m_streamSpans.Record(ist.fileIndex, ist.index, type, ist.pts, ist.nextPts - ist.pts);
    ++ost.frameNumber;
}

}  // namespace vantrel
