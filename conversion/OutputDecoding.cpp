#include "conversion/OutputDecoding.h"

#include "media/FFUtils.h"
#include "media/OpenMedia.h"

#include <algorithm>
#include <deque>
#include <map>

namespace vantrel {
namespace {

constexpr int64_t kLeadIn = 1000000;  // microseconds decoded before a target, for the decoders to settle
constexpr size_t kMaxHeldBack = 4096; // packets held back while the target is far

// The decoder of one checked stream, with the latest time it decoded a frame at.
class TCheckedStream {
public:
    TCheckedStream(const AVStream& stream, const TDecodeTarget& target)
        : m_parameters(stream.codecpar), m_timeBase(stream.time_base), m_target(target)
    {
    }

    bool Open(std::string& why)
    {
        const AVCodec* decoder = avcodec_find_decoder(m_parameters->codec_id);
        if (!decoder) {
            why = "no decoder for " + CodecName(m_parameters, false);
            return false;
        }
        m_codec.reset(avcodec_alloc_context3(decoder));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), m_parameters) < 0) {
            why = "cannot set up the decoder";
            return false;
        }
        m_codec->thread_count = 1;
        if (const int result = avcodec_open2(m_codec.get(), decoder, nullptr); result < 0) {
            why = ErrorCodeText(result);
            return false;
        }
        return true;
    }

    // Decodes one packet (null: drain); false when the decoder refused the data.
    bool Decode(const AVPacket* packet)
    {
        int result = avcodec_send_packet(m_codec.get(), packet);
        if (result < 0 && result != AVERROR_EOF && result != AVERROR(EAGAIN))
            return Refused(result);
        AVFramePtr frame = MakeFrame();
        while ((result = avcodec_receive_frame(m_codec.get(), frame.get())) >= 0) {
            ++m_frames;
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                m_latest = std::max(m_latest, av_rescale_q(frame->best_effort_timestamp, m_timeBase, AV_TIME_BASE_Q));
            av_frame_unref(frame.get());
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF || Refused(result);
    }

    // Reading from inside the stream: packets are held back (from the latest key packet on)
    // until the target is near, then decoded; refused data is skipped.
    void Feed(const AVPacket& packet)
    {
        if (m_started) {
            Decode(&packet);
            return;
        }
        if (packet.flags & AV_PKT_FLAG_KEY)
            m_heldBack.clear();
        AVPacketPtr copy = MakePacket();
        if (!copy || av_packet_ref(copy.get(), &packet) < 0)
            return;
        m_heldBack.push_back(std::move(copy));
        if (m_heldBack.size() > kMaxHeldBack)
            m_heldBack.pop_front();
        if (const int64_t stamp = Stamp(packet); stamp != INT64_MAX && stamp >= m_target.From - kLeadIn)
            DecodeHeldBack();
    }

    // The end of the file: what is held back is decoded and the decoder drained.
    void Finish()
    {
        DecodeHeldBack(true);
        Decode(nullptr);
    }

    // A frame decoded at or after `from`; frames without times (some SWF sound) can only be counted.
    bool Passed(int64_t from) const { return m_frames > 0 && (m_latest == AV_NOPTS_VALUE || m_latest >= from); }
    bool Reached() const { return Passed(m_target.From); }
    bool AnyFrame() const { return m_frames > 0; }

    TDecodeFault Fault() const
    {
        return {m_target.Stream, m_parameters->codec_type, m_target.From,
                m_frames > 0 && m_latest != AV_NOPTS_VALUE ? m_latest : -1, m_refusal};
    }

private:
    bool Refused(int result)
    {
        m_refusal = ErrorCodeText(result);
        return false;
    }

    // The pictures held back before the lead-in only serve as references for what follows: the
    // ones nothing refers to are skipped and the loop filter is left out, which makes the check
    // of a short output with long key frame intervals (where this is most of the file) much cheaper.
    // At the end of the file everything is decoded, so that how far the stream got is exact.
    void DecodeHeldBack(bool atEnd = false)
    {
        m_started = true;
        const bool picture = m_parameters->codec_type == AVMEDIA_TYPE_VIDEO && !atEnd;
        for (const AVPacketPtr& held : m_heldBack) {
            const bool beforeLeadIn = picture && Stamp(*held) < m_target.From - kLeadIn;
            m_codec->skip_frame = beforeLeadIn ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            m_codec->skip_loop_filter = beforeLeadIn ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
            Decode(held.get());
        }
        m_codec->skip_frame = AVDISCARD_DEFAULT;
        m_codec->skip_loop_filter = AVDISCARD_DEFAULT;
        m_heldBack.clear();
    }

    // The packet's time in microseconds (its decoding time where it has one); unknown is late.
    int64_t Stamp(const AVPacket& packet) const
    {
        const int64_t stamp = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
        return stamp == AV_NOPTS_VALUE ? INT64_MAX : av_rescale_q(stamp, m_timeBase, AV_TIME_BASE_Q);
    }

    const AVCodecParameters* m_parameters;
    AVRational m_timeBase;
    TDecodeTarget m_target;
    AVCodecContextPtr m_codec;
    int64_t m_latest = AV_NOPTS_VALUE;  // microseconds
    int64_t m_frames = 0;
    bool m_started = false;
    std::deque<AVPacketPtr> m_heldBack;
    std::string m_refusal;
};

// The checked streams of one pass over a file, by stream index.
using TCheckedStreams = std::map<int, TCheckedStream>;

std::optional<TDecodeFault> OpenStreams(AVFormatContext& context, const std::vector<TDecodeTarget>& targets,
                                        TCheckedStreams& streams)
{
    for (const TDecodeTarget& target : targets) {
        TCheckedStream& stream = streams.try_emplace(target.Stream, *context.streams[target.Stream], target).first->second;
        if (std::string why; !stream.Open(why)) {
            TDecodeFault fault = stream.Fault();
            fault.Detail = why;
            return fault;
        }
    }
    return std::nullopt;
}

bool AllReached(const TCheckedStreams& streams)
{
    return std::all_of(streams.begin(), streams.end(), [](const auto& entry) { return entry.second.Reached(); });
}

// Reads from where the context stands to the end of the file, or until every stream reached
// its target.
void ReadToEnd(AVFormatContext& context, TCheckedStreams& streams)
{
    AVPacketPtr packet = MakePacket();
    while (av_read_frame(&context, packet.get()) >= 0) {
        const auto stream = streams.find(packet->stream_index);
        if (stream != streams.end())
            stream->second.Feed(*packet);
        av_packet_unref(packet.get());
        if (stream != streams.end() && AllReached(streams))
            return;
    }
    for (auto& [index, stream] : streams)
        stream.Finish();
}

}  // namespace

std::optional<TDecodeFault> StartFault(AVFormatContext& context, const std::vector<TDecodeTarget>& targets)
{
    TCheckedStreams streams;
    if (std::optional<TDecodeFault> fault = OpenStreams(context, targets, streams))
        return fault;
    AVPacketPtr packet = MakePacket();
    while (av_read_frame(&context, packet.get()) >= 0) {
        const auto stream = streams.find(packet->stream_index);
        const bool decoded = stream == streams.end() || stream->second.Decode(packet.get());
        av_packet_unref(packet.get());
        if (!decoded)
            return stream->second.Fault();
        if (stream != streams.end() && AllReached(streams))
            return std::nullopt;
    }
    for (auto& [index, stream] : streams)
        if (!stream.Decode(nullptr) || !stream.AnyFrame())
            return stream.Fault();
    return std::nullopt;
}

std::optional<TDecodeFault> EndFault(const std::string& path, AVInputContextPtr context,
                                     const std::vector<TDecodeTarget>& targets)
{
    if (targets.empty())
        return std::nullopt;
    int64_t earliest = INT64_MAX;
    for (const TDecodeTarget& target : targets)
        earliest = std::min(earliest, target.From);
    const int64_t size = context->pb ? avio_size(context->pb) : -1;
    const bool byteSeeks = size > 0 && !(context->iformat->flags & AVFMT_NO_BYTE_SEEK);

    // Each pass reads to the end from an earlier point, for the streams not yet seen decoding.
    std::vector<TDecodeTarget> open = targets;
    std::map<int, TDecodeFault> faults;
    for (int pass = 0; pass < 4 && !open.empty(); ++pass) {
        bool landed = true;
        if (pass == 0) {
            const int64_t at = earliest - kLeadIn;
            if (avformat_seek_file(context.get(), -1, INT64_MIN, at, at, 0) < 0)
                avformat_seek_file(context.get(), -1, INT64_MIN, earliest, earliest, 0);
        } else if (pass < 3) {
            // A quarter, then half of the file's bytes before its end.
            const int64_t at = pass == 1 ? size / 4 : size / 2;
            landed = byteSeeks && av_seek_frame(context.get(), -1, size - at, AVSEEK_FLAG_BYTE) >= 0;
        } else {
            std::string why;
            context = OpenMediaFile(path, why);
            landed = context != nullptr;
        }
        if (!landed)
            continue;
        TCheckedStreams streams;
        if (std::optional<TDecodeFault> fault = OpenStreams(*context, open, streams))
            return fault;
        ReadToEnd(*context, streams);
        std::vector<TDecodeTarget> still;
        for (const TDecodeTarget& target : open) {
            const TCheckedStream& stream = streams.at(target.Stream);
            if (stream.Reached())
                continue;
            still.push_back(target);
            TDecodeFault& fault = faults.try_emplace(target.Stream, stream.Fault()).first->second;
            if (stream.Fault().Reached > fault.Reached)
                fault = stream.Fault();
        }
        open = std::move(still);
    }
    if (open.empty())
        return std::nullopt;
    return faults.at(open.front().Stream);
}

}  // namespace vantrel
