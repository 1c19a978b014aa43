// Choosing, reading and timing the run's input packets.
#include "engine/RunInputs.h"

#include "engine/TimestampContinuity.h"
#include "engine/TranscodeRun.h"

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// Maps a media type to its slot in the options' per-type frame limits; only video, audio, data and
// subtitle streams get a slot (their enum value), and every other type returns -1, meaning the
// stream has no frame limit.
int FrameLimitIndex(AVMediaType type)
{
    return type >= AVMEDIA_TYPE_VIDEO && type <= AVMEDIA_TYPE_SUBTITLE ? static_cast<int>(type) : -1;
}

}  // namespace

// The packet's own duration wins. Otherwise audio uses samples per frame over the sample rate
// (1024 samples at 44100 Hz gives 1024*1000000/44100 = 23219 µs), and video uses one frame period
// (25 fps gives 40000 µs).
int64_t PacketDuration(const TInputStream& ist, const AVPacket& packet)
{
    if (packet.duration > 0)
        return av_rescale_q(packet.duration, ist.st->time_base, AV_TIME_BASE_Q);
    const AVCodecParameters* parameters = ist.st->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->frame_size > 0 && parameters->sample_rate > 0)
        return static_cast<int64_t>(parameters->frame_size) * 1000000 / parameters->sample_rate;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        // The average frame rate is preferred; the real base rate is the fallback when the average
        // is unset.
        const AVRational rate = ist.st->avg_frame_rate.num ? ist.st->avg_frame_rate : ist.st->r_frame_rate;
        if (rate.num && rate.den)
            return av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
    }
    // Callers treat 0 as unknown, and AdjustTimestamps then estimates the duration from the gap
    // between decoding times.
    return 0;
}

TRunInputs::TRunInputs(const std::vector<std::unique_ptr<InputFile>>& inputs, std::vector<int64_t> offsets,
                       std::vector<StreamScales> scales, const TOptionState& options, bool joinMode, TJobLog log)
    : m_inputs(inputs), m_offsets(std::move(offsets)), m_scales(std::move(scales)), m_opt(options),
      m_joinMode(joinMode), m_log(log), m_joinedAt(inputs.size(), 0), m_tryingAgain(inputs.size(), false)
{
}

int TRunInputs::SelectJoined(const TranscodeRun& run) const
{
    const int f = m_joinFile;
    // Only the output streams of the joined file's group are checked: with groupSize 2 and file 1
    // those are osts 2 and 3. The range is clipped to the number of output streams.
    for (int n = f * run.groupSize; n < (f + 1) * run.groupSize && n < static_cast<int>(run.osts.size()); ++n) {
        const TOutputStream& ost = run.osts[n];
        const int limit = FrameLimitIndex(ost.codec->codec_type);
        // Any stream of the group at its frame limit stops reading from the joined file.
        if (limit >= 0 && ost.frameNumber >= m_opt.maxFrames[limit])
            return -1;
    }
    return f;
}

int TRunInputs::Select(const TranscodeRun& run) const
{
    if (m_joinMode)
        return SelectJoined(run);
    // 1e100 stands for "nothing seen yet", so the first eligible stream always becomes the
    // minimum.
    double iptsMin = 1e100, optsMin = 1e100;
    int f = -1;
    for (const TOutputStream& ost : run.osts) {
        const TInputStream& ist = run.ists[ost.sourceIndex];
        // Streams past the recording time and inputs waiting after try-again are skipped entirely,
        // including the frame-limit check below.
        if (ist.isPastRecordingTime || m_tryingAgain[ist.fileIndex])
            continue;
        const double opts = WrittenSeconds(ost);
        const double ipts = static_cast<double>(ist.pts);
        // An input at end of file is never chosen, though its streams still count toward the frame
        // limit.
        if (!run.files[ist.fileIndex].eofReached) {
            if (ipts < iptsMin) {
                iptsMin = ipts;
                // With input sync the input whose stream has the earliest input time is chosen;
                // otherwise the input feeding the output with the least written time is chosen.
                if (m_opt.inputSync)
                    f = ist.fileIndex;
            }
            if (opts < optsMin) {
                optsMin = opts;
                if (!m_opt.inputSync)
                    f = ist.fileIndex;
            }
        }
        const int limit = FrameLimitIndex(ost.codec->codec_type);
        if (limit >= 0 && ost.frameNumber >= m_opt.maxFrames[limit])
            return -1;
    }
    return f;
}

TRunInputs::ReadResult TRunInputs::Read(int f, AVPacket* packet)
{
    const int result = av_read_frame(m_inputs[f]->context.get(), packet);
    // Try-again only parks this input; Select skips it until some input delivers a packet.
    if (result == AVERROR(EAGAIN)) {
        m_tryingAgain[f] = true;
        ++m_tryingAgainCount;
        return ReadResult::TryAgain;
    }
    // Every other error, including end of file, ends this input.
    if (result < 0)
        return ReadResult::End;
    // Any delivered packet makes every parked input eligible again.
    ForgetTryAgain();
    return ReadResult::Packet;
}

void TRunInputs::ForgetTryAgain()
{
    m_tryingAgain.assign(m_tryingAgain.size(), false);
    m_tryingAgainCount = 0;
}

void TRunInputs::AdjustTimestamps(TInputFile& file, int f, TInputStream& ist, AVPacket& packet)
{
    const AVRational timeBase = ist.st->time_base;
    // The offset is kept in microseconds and converted to the stream's time base for each packet,
    // so a change to m_offsets[f] moves every later packet of the input.
    const int64_t offset = av_rescale_q(m_offsets[f], AV_TIME_BASE_Q, timeBase);
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts += offset;
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts += offset;
    // The scale multiplies times after the offset is added. A scale of 0 means no scaling.
    if (const double scale = m_scales[f][ist.index]; scale != 0) {
        if (packet.pts != AV_NOPTS_VALUE)
            packet.pts = llrint(packet.pts * scale);
        if (packet.dts != AV_NOPTS_VALUE)
            packet.dts = llrint(packet.dts * scale);
    }
    const AVMediaType type = ist.st->codecpar->codec_type;
    // Only audio and video packets with a decoding time take part in shifting, discontinuity
    // tracking and the clocks below.
    if (packet.dts == AV_NOPTS_VALUE || (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO))
        return;
    const AVFormatContext* input = m_inputs[f]->context.get();
    int64_t packetDts = av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q);
    // Runs only for a stream's first packet. A joined input with no packet read yet anchors at its
    // start time plus where it joins the output.
    if (!m_opt.copyTs && ist.lastDts == AV_NOPTS_VALUE) {
        // A joined input starts where the one before it ended.
        const int64_t anchor = file.position != AV_NOPTS_VALUE ? file.position : m_inputs[f]->startTime + m_joinedAt[f];
        ist.shift = FirstPacketShift(packetDts, anchor, m_opt.dtsDeltaThreshold);
        // The untimed-start correction is only tried when the first check found no shift and the
        // stream is not scaled.
        if (ist.shift == 0 && ist.st->start_time != AV_NOPTS_VALUE && m_scales[f][ist.index] == 0)
            ist.shift = UntimedStartShift(packetDts, av_rescale_q(ist.st->start_time, timeBase, AV_TIME_BASE_Q) +
                                                         m_offsets[f]);
        if (ist.shift != 0)
            m_log.LogF(llWarning, "Input stream #%d.%d starts %.3f s away from the rest of its file: it is moved to them",
                       f, ist.index, ist.shift / 1000000.0);
    }
    // The shift chosen at the first packet keeps applying to every later packet of the stream.
    if (ist.shift != 0) {
        const int64_t shift = av_rescale_q(ist.shift, AV_TIME_BASE_Q, timeBase);
        packet.dts -= shift;
        if (packet.pts != AV_NOPTS_VALUE)
            packet.pts -= shift;
        packetDts = av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q);
    }
    if (!m_opt.copyTs) {
        const StreamClock clock{packetDts, ist.nextPts, ist.pts, file.position, ist.pace};
        const ContinuityRules rules{(input->iformat->flags & AVFMT_TS_DISCONT) != 0, m_opt.dtsDeltaThreshold};
        if (const int64_t delta = DiscontinuityShift(clock, rules); delta != 0) {
            // Folding the jump into the input's offset corrects every later packet at the offset
            // step. The shift below corrects only this packet, whose offset was already applied.
            m_offsets[f] -= delta;
            if (m_opt.verbose >= 3)
                m_log.LogF(llVerbose, "timestamp discontinuity %lld, new offset= %lld", static_cast<long long>(delta),
                           static_cast<long long>(m_offsets[f]));
            const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, timeBase);
            packet.dts -= shift;
            if (packet.pts != AV_NOPTS_VALUE)
                packet.pts -= shift;
            packetDts = av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q);
        }
    }
    // A presentation time far from the decoding time is damage: the packet is presented when
    // it is decoded.
    if (packet.pts != AV_NOPTS_VALUE &&
        PictureTimeIsWild(av_rescale_q(packet.pts, timeBase, AV_TIME_BASE_Q), packetDts, m_opt.dtsDeltaThreshold))
        packet.pts = packet.dts;
    int64_t duration = PacketDuration(ist, packet);
    // Pace is a running average weighting each new step by 1/8: pace 40000 and step 48000 give
    // (280000+48000)/8 = 41000. The first positive step sets it directly.
    if (ist.lastDts != AV_NOPTS_VALUE && packetDts > ist.lastDts) {
        const int64_t step = packetDts - ist.lastDts;
        ist.pace = ist.pace ? (ist.pace * 7 + step) / 8 : step;
        if (duration == 0)
            duration = std::min(step, ist.pace);
    }
    ist.mediaRead += duration;
    // The file's media read is the longest span read by any of its streams.
    file.mediaRead = std::max(file.mediaRead, ist.mediaRead);
    ist.lastDts = packetDts;
    // The file position only moves forward: it is the latest decoding time seen in any of its
    // streams.
    file.position = file.position == AV_NOPTS_VALUE ? packetDts : std::max(file.position, packetDts);
}

void TRunInputs::JoinNext(int f, double endTime)
{
    // endTime is in seconds and offsets are in microseconds: 12.5 s adds 12500000. The value adds
    // to the offset the next input already had.
    m_offsets[f + 1] += llrint(endTime * 1000000.0);
    // Anchor for the next input's first packets when its file position is still unknown.
    m_joinedAt[f + 1] = llrint(endTime * 1000000.0);
    m_joinFile = f + 1;
}

}  // namespace vantrel
