#include "conversion/OutputCheck.h"

#include "conversion/RecordingDate.h"
#include "media/FFUtils.h"
#include "media/OpenMedia.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace vantrel {
namespace {

int FindStream(AVFormatContext* context, AVMediaType type)
{
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(s);
    }
    return -1;
}

// The file's duration: the container's, else the longest stream's.
int64_t MediaDuration(const AVFormatContext* context)
{
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return context->duration;
    int64_t longest = -1;
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q));
    }
    return longest;
}

// For containers that state no duration (SWF): from the start of the first packet to the end of
// the last, over all streams, read from a context of its own. -1 when no packet has a time.
int64_t PacketSpan(const std::string& path)
{
    std::string why;
    AVInputContextPtr context = OpenMediaFile(path, why);
    if (!context)
        return -1;
    int64_t first = INT64_MAX, last = INT64_MIN;
    AVPacketPtr packet(av_packet_alloc());
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (packet->pts != AV_NOPTS_VALUE) {
            const int64_t start = av_rescale_q(packet->pts, stream->time_base, AV_TIME_BASE_Q);
            first = std::min(first, start);
            last = std::max(last, start + av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q));
        }
        av_packet_unref(packet.get());
    }
    return first <= last ? last - first : -1;
}

// One decoder per checked stream and the latest time each has decoded a frame at.
class TStreamDecoders {
public:
    bool Open(AVFormatContext* context, const std::vector<int>& streams, std::string& why)
    {
        for (const int index : streams) {
            const AVCodecParameters* parameters = context->streams[index]->codecpar;
            const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
            if (!decoder) {
                why = "no decoder for " + CodecName(parameters, false);
                return false;
            }
            AVCodecContextPtr codec(avcodec_alloc_context3(decoder));
            if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0) {
                why = "cannot set up the decoder";
                return false;
            }
            codec->thread_count = 1;
            if (const int result = avcodec_open2(codec.get(), decoder, nullptr); result < 0) {
                why = ErrorCodeText(result);
                return false;
            }
            m_decoders[index] = {std::move(codec), context->streams[index]->time_base, -1, 0};
        }
        return true;
    }

    void Flush()
    {
        for (auto& [index, decoder] : m_decoders) {
            avcodec_flush_buffers(decoder.codec.get());
            decoder.latest = -1;
            decoder.frames = 0;
        }
    }

    bool Checks(int streamIndex) const { return m_decoders.count(streamIndex) > 0; }

    // Decodes one packet (null: drain); false when the decoder refused the data.
    bool Decode(int streamIndex, const AVPacket* packet, std::string& why)
    {
        Decoder& decoder = m_decoders.at(streamIndex);
        int result = avcodec_send_packet(decoder.codec.get(), packet);
        if (result < 0 && result != AVERROR_EOF && result != AVERROR(EAGAIN)) {
            why = ErrorCodeText(result);
            return false;
        }
        AVFramePtr frame(av_frame_alloc());
        while ((result = avcodec_receive_frame(decoder.codec.get(), frame.get())) >= 0) {
            ++decoder.frames;
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                decoder.latest = std::max(decoder.latest, av_rescale_q(frame->best_effort_timestamp, decoder.timeBase,
                                                                       AV_TIME_BASE_Q));
            av_frame_unref(frame.get());
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            why = ErrorCodeText(result);
            return false;
        }
        return true;
    }

    bool DrainAll(std::string& why)
    {
        for (auto& [index, decoder] : m_decoders)
            if (!Decode(index, nullptr, why))
                return false;
        return true;
    }

    bool AnyDecoded() const
    {
        return std::any_of(m_decoders.begin(), m_decoders.end(), [](const auto& entry) { return entry.second.frames > 0; });
    }

    // True when every stream decoded a frame, at `from` or later when given (microseconds).
    bool AllDecoded(int64_t from) const
    {
        return std::all_of(m_decoders.begin(), m_decoders.end(), [from](const auto& entry) {
            // Frames without times (some SWF sound) can only be counted.
            return entry.second.frames > 0 &&
                   (from == AV_NOPTS_VALUE || entry.second.latest < 0 || entry.second.latest >= from);
        });
    }

private:
    struct Decoder {
        AVCodecContextPtr codec;
        AVRational timeBase;
        int64_t latest;  // microseconds
        int frames;
    };
    std::map<int, Decoder> m_decoders;
};

// Reads and decodes the checked streams' packets until each has passed `until` (microseconds,
// AV_NOPTS_VALUE: to the end of the file). False when a decoder refused its data, unless
// `afterSeek`: a seek lands inside the streams, where the first packets may be partial (an audio
// frame cut at the start, pictures without their reference), so refused packets are skipped there
// and only the frames that do decode count.
bool DecodeUntil(AVFormatContext* context, TStreamDecoders& decoders, int64_t until, bool afterSeek,
                 std::string& why)
{
    AVPacketPtr packet(av_packet_alloc());
    while (av_read_frame(context, packet.get()) >= 0) {
        const int index = packet->stream_index;
        if (!decoders.Checks(index)) {
            av_packet_unref(packet.get());
            continue;
        }
        const bool ok = decoders.Decode(index, packet.get(), why);
        av_packet_unref(packet.get());
        if (!ok && !afterSeek)
            return false;
        if (until != AV_NOPTS_VALUE && decoders.AllDecoded(until))
            return true;
    }
    return decoders.DrainAll(why) || afterSeek;
}

}  // namespace

TOutputExpectation ExpectedOutput(const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output)
{
    TOutputExpectation expected;
    std::string why;
    AVInputContextPtr context = OpenMediaFile(source, why);
    if (!context)
        return expected;
    const AVOutputFormat* format =
        av_guess_format(output.FileFormat.empty() ? nullptr : output.FileFormat.c_str(),
                        output.FileFormat.empty() ? output.FileName.c_str() : nullptr, nullptr);
    const bool takesVideo = !output.VideoCodec.empty() || (format && format->video_codec != AV_CODEC_ID_NONE);
    const bool takesAudio = !output.AudioCodec.empty() || (format && format->audio_codec != AV_CODEC_ID_NONE);
    expected.Video = takesVideo && !output.VideoDisable && FindStream(context.get(), AVMEDIA_TYPE_VIDEO) >= 0;
    expected.Audio = takesAudio && !output.AudioDisable && FindStream(context.get(), AVMEDIA_TYPE_AUDIO) >= 0;

    const int64_t sourceDuration = MediaDuration(context.get());
    if (sourceDuration < 0)
        return expected;
    int64_t duration = sourceDuration;
    for (const int64_t start : {input.StartTime, output.StartTime})
        if (start != NoTimestamp && start > 0)
            duration -= start;
    if (output.RecordingTime != NoTimestamp && output.RecordingTime > 0)
        duration = std::min(duration, output.RecordingTime);
    expected.Duration = std::max<int64_t>(0, duration);
    return expected;
}

TOutputCheck CheckOutput(const std::string& output, const TOutputExpectation& expected)
{
    TOutputCheck check;
    check.ExpectedDuration = expected.Duration;
    AVInputContextPtr context = OpenMediaFile(output, check.Detail);
    if (!context) {
        check.Fault = TOutputFault::Unreadable;
        return check;
    }
    const int video = FindStream(context.get(), AVMEDIA_TYPE_VIDEO);
    const int audio = FindStream(context.get(), AVMEDIA_TYPE_AUDIO);
    if (expected.Video && video < 0) {
        check.Fault = TOutputFault::NoVideo;
        return check;
    }
    if (expected.Audio && audio < 0) {
        check.Fault = TOutputFault::NoAudio;
        return check;
    }
    check.Duration = MediaDuration(context.get());
    if (check.Duration < 0)
        check.Duration = PacketSpan(output);
    if (expected.Duration >= 0 && (check.Duration < 0 || std::llabs(check.Duration - expected.Duration) >
                                                              kDurationTolerance)) {
        check.Fault = TOutputFault::Duration;
        return check;
    }

    std::vector<int> streams;
    for (const int index : {video, audio})
        if (index >= 0)
            streams.push_back(index);
    TStreamDecoders decoders;
    if (!decoders.Open(context.get(), streams, check.Detail)) {
        check.Fault = TOutputFault::StartDoesNotDecode;
        return check;
    }

    // The first second.
    const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    if (!DecodeUntil(context.get(), decoders, start + 1000000, false, check.Detail) ||
        !decoders.AllDecoded(AV_NOPTS_VALUE)) {
        check.Fault = TOutputFault::StartDoesNotDecode;
        return check;
    }

    // The last second: from a key frame before it to the end of the file; every stream must
    // decode a frame inside it.
    if (check.Duration > 2000000) {
        const int64_t lastSecond = start + check.Duration - 1000000;
        if (avformat_seek_file(context.get(), -1, INT64_MIN, lastSecond - 1000000, lastSecond - 1000000, 0) < 0)
            avformat_seek_file(context.get(), -1, INT64_MIN, lastSecond, lastSecond, 0);
        decoders.Flush();
        check.Detail.clear();
        bool decoded = DecodeUntil(context.get(), decoders, AV_NOPTS_VALUE, true, check.Detail);
        if (!decoders.AnyDecoded()) {
            // Containers that cannot seek (SWF) land at their end: read them from the start.
            context = OpenMediaFile(output, check.Detail);
            TStreamDecoders fresh;
            decoded = context && fresh.Open(context.get(), streams, check.Detail) &&
                      DecodeUntil(context.get(), fresh, AV_NOPTS_VALUE, true, check.Detail);
            decoders = std::move(fresh);
        }
        if (!decoded || !decoders.AllDecoded(lastSecond)) {
            check.Fault = TOutputFault::EndDoesNotDecode;
            return check;
        }
    }
    return check;
}

TOutputCheck FinishCompletedOutput(const TInputOptions& input, const TOutputOptions& output)
{
    KeepSourceModificationTime(input.FileName, output.FileName);
    return CheckOutput(output.FileName, ExpectedOutput(input.FileName, input, output));
}

namespace {

std::string Seconds(int64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", microseconds / 1e6);
    return text;
}

std::string WithDetail(std::string text, const TOutputCheck& check)
{
    return check.Detail.empty() ? text : text + " (" + check.Detail + ")";
}

}  // namespace

std::string OutputFaultText(const TOutputCheck& check)
{
    switch (check.Fault) {
    case TOutputFault::None: return {};
    case TOutputFault::Unreadable: return WithDetail("无法打开输出文件", check);
    case TOutputFault::NoVideo: return "输出文件缺少视频流";
    case TOutputFault::NoAudio: return "输出文件缺少音频流";
    case TOutputFault::Duration:
        return "输出文件时长" + (check.Duration < 0 ? std::string("未知") : Seconds(check.Duration) + "秒") + "，应为" +
               Seconds(check.ExpectedDuration) + "秒";
    case TOutputFault::StartDoesNotDecode: return WithDetail("输出文件开头无法解码", check);
    case TOutputFault::EndDoesNotDecode: return WithDetail("输出文件结尾无法解码", check);
    }
    return {};
}

std::string OutputFaultTextEnglish(const TOutputCheck& check)
{
    switch (check.Fault) {
    case TOutputFault::None: return {};
    case TOutputFault::Unreadable: return WithDetail("the output cannot be opened", check);
    case TOutputFault::NoVideo: return "the output has no video stream";
    case TOutputFault::NoAudio: return "the output has no audio stream";
    case TOutputFault::Duration:
        return "the output lasts " + (check.Duration < 0 ? std::string("an unknown time") : Seconds(check.Duration) + " s") +
               " instead of " + Seconds(check.ExpectedDuration) + " s";
    case TOutputFault::StartDoesNotDecode: return WithDetail("the output's first second does not decode", check);
    case TOutputFault::EndDoesNotDecode: return WithDetail("the output's last second does not decode", check);
    }
    return {};
}

}  // namespace vantrel
