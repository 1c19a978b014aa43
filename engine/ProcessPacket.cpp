// One input packet through its input stream: clock bookkeeping, decoding where an output
// re-encodes, and stream copy into every output stream fed by it; writing through the
// bitstream-filter chain.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "component/FFUtils.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavutil/time.h>
}

#include <chrono>
#include <thread>

namespace vantrel {
namespace {

// Microseconds one packet of the stream lasts, from its duration or the stream's rates.
int64_t PacketDuration(const TInputStream& ist, const AVPacket& packet)
{
    if (packet.duration > 0)
        return av_rescale_q(packet.duration, ist.st->time_base, AV_TIME_BASE_Q);
    const AVCodecParameters* parameters = ist.st->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->frame_size > 0 && parameters->sample_rate > 0)
        return static_cast<int64_t>(parameters->frame_size) * 1000000 / parameters->sample_rate;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVRational rate = ist.st->avg_frame_rate.num ? ist.st->avg_frame_rate : ist.st->r_frame_rate;
        if (rate.num && rate.den)
            return av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
    }
    return 0;
}

}  // namespace

int TCustomFFmpeg::ProcessPacket(TranscodeRun& run, TInputStream& ist, const AVPacket* packet)
{
    if (ist.nextPts == AV_NOPTS_VALUE)
        ist.nextPts = ist.pts;
    if (!packet)
        return 0;  // nothing buffered on the stream-copy path
    if (packet->dts != AV_NOPTS_VALUE)
        ist.nextPts = ist.pts = av_rescale_q(packet->dts, ist.st->time_base, AV_TIME_BASE_Q);

    ist.pts = ist.nextPts;
    if (ist.decodingNeeded)
        return -1;  // decoding comes with the re-encoding paths
    ist.nextPts += PacketDuration(ist, *packet);

    if (m_opt.rateEmu) {
        const int64_t ahead = ist.pts - (Now() - ist.start);
        if (ahead > 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
    }

    if (m_opt.startTime != 0 && ist.pts < m_opt.startTime)
        return 0;
    const int sourceIndex = static_cast<int>(&ist - run.ists.data());
    for (TOutputStream& ost : run.osts) {
        if (ost.sourceIndex != sourceIndex)
            continue;
        if (ost.encodingNeeded)
            throw FFmpegException("Assertion failed: an encoded output stream needs a decoded input stream");
        CopyPacket(run, ist, ost, *packet);
    }
    return 0;
}

void TCustomFFmpeg::CopyPacket(TranscodeRun& run, TInputStream& ist, TOutputStream& ost, const AVPacket& packet)
{
    if (ost.frameNumber == 0 && !(packet.flags & AV_PKT_FLAG_KEY) && !m_opt.copyInitialNonKeyframes)
        return;
    AVPacketPtr output = MakePacket();
    if (!output || av_packet_ref(output.get(), &packet) < 0)
        throw FFmpegException("Not enough memory");
    output->stream_index = ost.index;
    const AVMediaType type = ost.st->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO)
        m_audioSize += packet.size;
    else if (type == AVMEDIA_TYPE_VIDEO) {
        m_videoSize += packet.size;
        ++ost.syncOpts;
    }
    const AVRational inBase = ist.st->time_base;
    const AVRational outBase = ost.st->time_base;
    const int64_t startOffset = av_rescale_q(m_opt.startTime, AV_TIME_BASE_Q, outBase);
    output->pts = packet.pts != AV_NOPTS_VALUE ? av_rescale_q(packet.pts, inBase, outBase) - startOffset
                                               : AV_NOPTS_VALUE;
    output->dts = (packet.dts == AV_NOPTS_VALUE ? av_rescale_q(ist.pts, AV_TIME_BASE_Q, outBase)
                                                : av_rescale_q(packet.dts, inBase, outBase)) -
                  startOffset;
    output->duration = av_rescale_q(packet.duration, inBase, outBase);
    output->time_base = outBase;
    WritePacket(run, ost, output.get());
    ++ost.frameNumber;
}

void TCustomFFmpeg::WritePacket(TranscodeRun&, TOutputStream& ost, AVPacket* packet)
{
    std::vector<AVPacketPtr> packets;
    packets.push_back(MakePacket());
    av_packet_move_ref(packets.back().get(), packet);

    for (AVBSFContextPtr& bsf : ost.settings->bitstreamFilters) {
        std::vector<AVPacketPtr> filtered;
        for (AVPacketPtr& input : packets) {
            AVPacketPtr kept = MakePacket();
            av_packet_ref(kept.get(), input.get());
            int result = av_bsf_send_packet(bsf.get(), input.get());
            while (result >= 0) {
                AVPacketPtr out = MakePacket();
                result = av_bsf_receive_packet(bsf.get(), out.get());
                if (result >= 0)
                    filtered.push_back(std::move(out));
            }
            if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
                const std::string message =
                    Format("%s failed for stream %d, codec %s", bsf->filter->name, ost.st->index,
                           ost.encodingNeeded && ost.codec->codec ? ost.codec->codec->name : "copy") +
                    ": " + ErrorCodeText(result);
                if (m_opt.exitOnError)
                    throw FFmpegException(message);
                Log(llError, message);
                filtered.push_back(std::move(kept));  // keep the unfiltered packet
            }
        }
        packets = std::move(filtered);
    }

    const AVFormatContext* context = ost.file->Context();
    for (AVPacketPtr& out : packets) {
        av_packet_rescale_ts(out.get(), out->time_base.num ? out->time_base : ost.st->time_base, ost.st->time_base);
        out->time_base = ost.st->time_base;
        // Muxers refuse decreasing decoding times, which joined inputs and damaged streams can
        // produce: move such a packet just after its predecessor rather than failing the job.
        int64_t& lastDts = ost.settings->lastDts;
        if (out->dts != AV_NOPTS_VALUE && lastDts != AV_NOPTS_VALUE &&
            !(context->oformat->flags & AVFMT_NOTIMESTAMPS)) {
            const int64_t minimum = lastDts + ((context->oformat->flags & AVFMT_TS_NONSTRICT) ? 0 : 1);
            if (out->dts < minimum) {
                LogF(llWarning, "Non-monotonous DTS in output stream %d:%d; previous: %lld, current: %lld; changing to %lld.",
                     ost.fileIndex, ost.index, static_cast<long long>(lastDts), static_cast<long long>(out->dts),
                     static_cast<long long>(minimum));
                if (out->pts != AV_NOPTS_VALUE && out->pts >= out->dts)
                    out->pts = std::max(out->pts, minimum);
                out->dts = minimum;
            }
        }
        if (out->dts != AV_NOPTS_VALUE)
            lastDts = out->dts;
        const int64_t start = out->pts != AV_NOPTS_VALUE ? out->pts : out->dts;
        if (start != AV_NOPTS_VALUE) {
            ost.settings->ptsCounter = std::max(ost.settings->ptsCounter, start + out->duration);
        }
        out->stream_index = ost.index;
        if (const int result = av_interleaved_write_frame(ost.file->Context(), out.get()); result < 0)
            throw FFmpegException(ErrorText("av_interleaved_write_frame()", result));
    }
}

}  // namespace vantrel
