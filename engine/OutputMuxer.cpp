// Writing a run's packets into its output files.
#include "engine/OutputMuxer.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/FFmpegException.h"

#include <cstring>

namespace vantrel {

TOutputMuxer::TOutputMuxer(const std::vector<std::shared_ptr<OutputFile>>& outputs, bool joinMode,
                           const TOptionState& options, TJobLog log)
    : m_outputs(outputs), m_joinMode(joinMode), m_opt(options), m_log(log)
{
}

// In join mode all groups write into the first output, so only that file's headers and trailers
// are handled.
size_t TOutputMuxer::FileCount() const { return m_joinMode ? 1 : m_outputs.size(); }

int64_t TOutputMuxer::FirstFileSize() const { return m_outputs[0]->Size(); }

bool TOutputMuxer::FirstFileBeyond(int64_t limit) const
{
    // avio_tell gives the current write position. Formats without an I/O context report false.
    AVIOContext* stream = m_outputs[0]->Context()->pb;
    return stream && avio_tell(stream) > limit;
}

void TOutputMuxer::InitBitstreamFilters(TOutputStream& ost) const
{
    // In join mode every group shares the chain; it is initialised once, for the first group.
    const AVCodecParameters* parameters = ost.st->codecpar;
    AVRational timeBase = ost.st->time_base;
    for (AVBSFContextPtr& bsf : ost.settings->bitstreamFilters) {
        // An unknown input codec type marks a filter that has not been initialised yet; filters
        // already set up are only walked past.
        if (bsf->par_in->codec_type == AVMEDIA_TYPE_UNKNOWN) {
            avcodec_parameters_copy(bsf->par_in, parameters);
            bsf->time_base_in = timeBase;
            if (const int result = av_bsf_init(bsf.get()); result < 0)
                throw FFmpegException(
                    ErrorText(std::string("Error initializing bitstream filter ") + bsf->filter->name, result));
        }
        // Each filter's output parameters and time base become the next filter's input.
        parameters = bsf->par_out;
        timeBase = bsf->time_base_out;
    }
    // The stream takes the last filter's output parameters only when the chain has at least one
    // filter.
    if (parameters != ost.st->codecpar)
        avcodec_parameters_copy(ost.st->codecpar, parameters);
}

// Returns the index of the first file whose header fails, after the earlier files' headers have
// been written, or -1 when all succeed.
int TOutputMuxer::WriteHeaders() const
{
    bool allRtp = true;
    for (size_t f = 0; f < FileCount(); ++f) {
        AVFormatContext* context = m_outputs[f]->Context();
        if (avformat_write_header(context, nullptr) < 0)
            return static_cast<int>(f);
        allRtp = allRtp && std::strcmp(context->oformat->name, "rtp") == 0;
    }
    // The session description is logged only when every file uses the rtp muxer.
    if (allRtp)
        LogSessionDescription();
    return -1;
}

void TOutputMuxer::LogSessionDescription() const
{
    std::vector<AVFormatContext*> contexts;
    for (size_t f = 0; f < FileCount(); ++f)
        contexts.push_back(m_outputs[f]->Context());
    // The description is written into a fixed 2048-byte buffer, and trailing CR, LF and spaces are
    // trimmed before logging.
    char sdp[2048];
    av_sdp_create(contexts.data(), static_cast<int>(contexts.size()), sdp, sizeof sdp);
    std::string text(sdp);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    m_log.Log(llInfo, "SDP:\r\n" + text);
}

std::vector<AVPacketPtr> TOutputMuxer::Filter(const TOutputStream& ost, AVPacket* packet) const
{
    std::vector<AVPacketPtr> packets;
    packets.push_back(MakePacket());
    // The caller's packet is moved from, so it is empty after Filter. With no filters, only this
    // packet is returned.
    av_packet_move_ref(packets.back().get(), packet);

    // Each filter stage receives every packet that the previous stage produced.
    for (AVBSFContextPtr& bsf : ost.settings->bitstreamFilters) {
        std::vector<AVPacketPtr> filtered;
        for (AVPacketPtr& input : packets) {
            AVPacketPtr kept = MakePacket();
            // A reference is kept before sending, because av_bsf_send_packet takes the input's
            // data on success.
            av_packet_ref(kept.get(), input.get());
            int result = av_bsf_send_packet(bsf.get(), input.get());
            // The filter is drained until it returns EAGAIN, EOF or an error.
            while (result >= 0) {
                AVPacketPtr out = MakePacket();
                result = av_bsf_receive_packet(bsf.get(), out.get());
                if (result >= 0)
                    filtered.push_back(std::move(out));
            }
            // Any other result is a real failure. With exitOnError it throws; otherwise it is
            // logged and the kept unfiltered packet is passed on.
            if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
                const std::string message =
                    Format("%s failed for stream %d, codec %s", bsf->filter->name, ost.st->index,
                           ost.encodingNeeded && ost.codec->codec ? ost.codec->codec->name : "copy") +
                    ": " + ErrorCodeText(result);
                if (m_opt.exitOnError)
                    throw FFmpegException(message);
                m_log.Log(llError, message);
                filtered.push_back(std::move(kept));  // keep the unfiltered packet
            }
        }
        packets = std::move(filtered);
    }
    return packets;
}

void TOutputMuxer::KeepDecodingTimesRising(const TOutputStream& ost, AVPacket& packet) const
{
    // Muxers refuse decreasing decoding times, which joined inputs and damaged streams can
    // produce: move such a packet just after its predecessor rather than failing the job.
    const AVFormatContext* context = ost.file->Context();
    const int64_t lastDts = ost.settings->lastDts;
    if (packet.dts == AV_NOPTS_VALUE || lastDts == AV_NOPTS_VALUE || (context->oformat->flags & AVFMT_NOTIMESTAMPS))
        return;
    // Formats flagged AVFMT_TS_NONSTRICT accept an equal DTS; others need it to be strictly
    // greater. For example, with lastDts 100 and a packet DTS of 98, a strict format gives 101.
    const int64_t minimum = lastDts + ((context->oformat->flags & AVFMT_TS_NONSTRICT) ? 0 : 1);
    if (packet.dts >= minimum)
        return;
    m_log.LogF(llWarning, "Non-monotonous DTS in output stream %d:%d; previous: %lld, current: %lld; changing to %lld.",
               ost.fileIndex, ost.index, static_cast<long long>(lastDts), static_cast<long long>(packet.dts),
               static_cast<long long>(minimum));
    // The PTS is raised only when it was at least the DTS, so in the example a PTS of 99 becomes
    // 101.
    if (packet.pts != AV_NOPTS_VALUE && packet.pts >= packet.dts)
        packet.pts = std::max(packet.pts, minimum);
    packet.dts = minimum;
}

void TOutputMuxer::Write(TOutputStream& ost, AVPacket* packet) const
{
    for (AVPacketPtr& out : Filter(ost, packet)) {
        // A packet with no time base of its own is taken to be in the stream's time base, so no
        // rescaling happens.
        av_packet_rescale_ts(out.get(), out->time_base.num ? out->time_base : ost.st->time_base, ost.st->time_base);
        out->time_base = ost.st->time_base;
        KeepDecodingTimesRising(ost, *out);
        // lastDts is recorded after the correction, so the next packet is compared with the value
        // actually written.
        if (out->dts != AV_NOPTS_VALUE)
            ost.settings->lastDts = out->dts;
        ++ost.settings->packetsWritten;
        const int64_t start = out->pts != AV_NOPTS_VALUE ? out->pts : out->dts;
        // ptsCounter holds the latest end time written, pts (or dts) plus duration.
        if (start != AV_NOPTS_VALUE)
            ost.settings->ptsCounter = std::max(ost.settings->ptsCounter, start + out->duration);
        out->stream_index = ost.index;
        if (const int result = av_interleaved_write_frame(ost.file->Context(), out.get()); result < 0)
            throw FFmpegException(ErrorText("av_interleaved_write_frame()", result));
    }
}

// Every trailer is written before any file is marked complete, so a failing trailer throws before
// any file is marked.
void TOutputMuxer::WriteTrailers() const
{
    for (size_t o = 0; o < FileCount(); ++o)
        if (const int result = av_write_trailer(m_outputs[o]->Context()); result < 0)
            throw FFmpegException(ErrorText("av_write_trailer()", result));
    // Complete (up to a stop, if one was asked): the files may now replace their final names.
    for (size_t o = 0; o < FileCount(); ++o)
        m_outputs[o]->MarkComplete();
}

}  // namespace vantrel
