/*
 * Works out what a completed output should hold and checks the output against it. The expectation
 * comes either from the source file and its options or from the spans a run kept of each input
 * stream. The check then opens the output and tests stream presence, then duration within a
 * tolerance, then decoding of the first and last second. It returns at the first fault. The text
 * functions render a check in Chinese and English. All times are in microseconds (AV_TIME_BASE
 * units).
 */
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

// Returns the first stream of the kind that is not an attached picture, or -1 when there is none.
int FindStream(AVFormatContext* context, AVMediaType type)
{
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(s);
    }
    return -1;
}

// A stream of the kind that the libraries can decode and whose parameters they found: a run
// leaves the others out.
bool HasDecodableStream(AVFormatContext* context, AVMediaType type)
{
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type != type || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
            !avcodec_find_decoder(parameters->codec_id))
            continue;
        // A video stream counts only with a positive width and height, and an audio stream only
        // with a positive sample rate.
        if (type == AVMEDIA_TYPE_VIDEO ? parameters->width > 0 && parameters->height > 0 : parameters->sample_rate > 0)
            return true;
    }
    return false;
}

// Declared ahead because MediaDuration falls back on it before its definition.
int64_t PacketSpan(const std::string& path);

// The file's duration: the container's, else the longest stream's; measured from the packets
// where the libraries only estimate it from the bit rate (bare AMR, MP3 without a header).
int64_t MediaDuration(const AVFormatContext* context, const std::string& path)
{
    // A bit-rate estimate is replaced by the measured packet span when the span comes out
    // positive. Otherwise the stated values below are used.
    if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        if (const int64_t span = PacketSpan(path); span > 0)
            return span;
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return context->duration;
    // Stays -1 when no stream states a positive duration. Each stream's duration is rescaled from
    // its time base to microseconds.
    int64_t longest = -1;
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q));
    }
    return longest;
}

// From the start of the first packet to the end of the last, over all streams, read from a
// context of its own (for containers that state no duration, such as SWF). -1 when no packet has
// a time.
int64_t PacketSpan(const std::string& path)
{
    std::string why;
    // Opens its own context and reads every packet of the file, so its cost grows with the file's
    // length.
    AVInputContextPtr context = OpenMediaFile(path, why);
    if (!context)
        return -1;
    // These are sentinels: first <= last holds only once some packet carried a pts.
    int64_t first = INT64_MAX, last = INT64_MIN;
    AVPacketPtr packet(av_packet_alloc());
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (packet->pts != AV_NOPTS_VALUE) {
            const int64_t start = av_rescale_q(packet->pts, stream->time_base, AV_TIME_BASE_Q);
            first = std::min(first, start);
            // A packet's end is its start plus its own duration. The latest end over all streams
            // is kept.
            last = std::max(last, start + av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q));
        }
        av_packet_unref(packet.get());
    }
    return first <= last ? last - first : -1;
}

}  // namespace

// When the source cannot be opened, the default expectation is returned: no streams expected and
// duration -1, so the duration is not checked.
TOutputExpectation ExpectedOutput(const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output)
{
    std::string why;
    AVInputContextPtr context = OpenMediaFile(source, why);
    if (!context)
        return {};
    return ExpectedOutput(context.get(), source, input, output);
}

TOutputExpectation ExpectedOutput(AVFormatContext* opened, const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output)
{
    TOutputExpectation expected;
    // The container is guessed from the explicit format name when one is given, otherwise from the
    // output file name.
    const AVOutputFormat* format =
        av_guess_format(output.FileFormat.empty() ? nullptr : output.FileFormat.c_str(),
                        output.FileFormat.empty() ? output.FileName.c_str() : nullptr, nullptr);
    // An explicitly named codec means the stream kind is taken. Otherwise the container must have
    // a default codec for it.
    const bool takesVideo = !output.VideoCodec.empty() || (format && format->video_codec != AV_CODEC_ID_NONE);
    const bool takesAudio = !output.AudioCodec.empty() || (format && format->audio_codec != AV_CODEC_ID_NONE);
    expected.Video = takesVideo && !output.VideoDisable && HasDecodableStream(opened, AVMEDIA_TYPE_VIDEO);
    expected.Audio = takesAudio && !output.AudioDisable && HasDecodableStream(opened, AVMEDIA_TYPE_AUDIO);

    const int64_t sourceDuration = MediaDuration(opened, source);
    // An unknown source duration leaves Duration at -1.
    if (sourceDuration < 0)
        return expected;
    int64_t duration = sourceDuration;
    // Both the input and the output start times are subtracted. Example: a 60 s source, input
    // start 10 s and output start 5 s give 45 s, and a 30 s recording time then caps it at 30 s.
    for (const int64_t start : {input.StartTime, output.StartTime})
        if (start != NoTimestamp && start > 0)
            duration -= start;
    if (output.RecordingTime != NoTimestamp && output.RecordingTime > 0)
        duration = std::min(duration, output.RecordingTime);
    // A start past the source's end would give a negative length; it is clamped to zero.
    expected.Duration = std::max<int64_t>(0, duration);
    return expected;
}

namespace {

// A span counts only when it decoded at least one frame and is video or audio.
bool KeptMedia(const TStreamSpan& span)
{
    return span.Frames > 0 && (span.Type == AVMEDIA_TYPE_VIDEO || span.Type == AVMEDIA_TYPE_AUDIO);
}

}  // namespace

TOutputExpectation ExpectedFromRun(const std::vector<TStreamSpan>& spans, const TOutputOptions& output)
{
    TOutputExpectation expected;
    // Per input file: its earliest kept time and its stream that ends last.
    std::map<int, std::pair<int64_t, TStreamSpan>> files;
    for (const TStreamSpan& span : spans) {
        if (!KeptMedia(span))
            continue;
        (span.Type == AVMEDIA_TYPE_VIDEO ? expected.Video : expected.Audio) = true;
        // The first span of a file seeds its entry. Later spans of the same file lower its
        // earliest time and replace its basis when they end later.
        const auto [file, added] = files.try_emplace(span.FileIndex, span.First, span);
        file->second.first = std::min(file->second.first, span.First);
        if (span.End() > file->second.second.End())
            file->second.second = span;
    }
    if (files.empty())
        return expected;
    // Files joined in one output add up their spans. Example: file 0 kept 0–10 s and file 1 kept
    // 0.5–5.5 s, which gives 15 s.
    expected.Duration = 0;
    for (const auto& [index, file] : files)
        expected.Duration += file.second.End() - file.first;
    if (output.RecordingTime != NoTimestamp && output.RecordingTime > 0)
        expected.Duration = std::min(expected.Duration, output.RecordingTime);
    // The map is ordered by file index, so this is the highest-numbered input file.
    const auto& [lastFileIndex, lastFile] = *files.rbegin();
    expected.Basis = lastFile.second;
    for (const TStreamSpan& span : spans)
        if (KeptMedia(span) && span.FileIndex == lastFileIndex) {
            int64_t& earlier = span.Type == AVMEDIA_TYPE_VIDEO ? expected.VideoEndsEarlier : expected.AudioEndsEarlier;
            // Example: video ends at 9.6 s and audio at 10.0 s, giving 0.4 s for video and 0 for
            // audio. When several spans of one kind exist in that file, the one last in `spans`
            // sets the value.
            earlier = std::max<int64_t>(0, lastFile.second.End() - span.End());
        }
    return expected;
}

TOutputCheck CheckOutput(const std::string& output, const TOutputExpectation& expected)
{
    TOutputCheck check;
    check.ExpectedDuration = expected.Duration;
    // The opener's error text goes straight into Detail, for the Unreadable message.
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
    check.Duration = MediaDuration(context.get(), output);
    // When neither the container nor any stream states a duration, the packets are measured.
    if (check.Duration < 0)
        check.Duration = PacketSpan(output);
    // The duration is checked only when it was expected. An unknown output duration then counts as
    // a fault, as does a difference beyond 0.5 s.
    if (expected.Duration >= 0 && (check.Duration < 0 || std::llabs(check.Duration - expected.Duration) >
                                                              kDurationTolerance)) {
        check.Fault = TOutputFault::Duration;
        check.Basis = expected.Basis;
        return check;
    }

    // The first second of each stream, and its last: the output's end, less what its source
    // stream lacked at the end.
    const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    std::vector<TDecodeTarget> first, last;
    for (const int index : {video, audio}) {
        if (index < 0)
            continue;
        const int64_t endsEarlier = index == video ? expected.VideoEndsEarlier : expected.AudioEndsEarlier;
        first.push_back({index, start + 1000000});
        // Example: a 10 s output whose video source ended 0.4 s early gets a video target at start
        // + 8.6 s.
        last.push_back({index, start + check.Duration - 1000000 - endsEarlier});
    }
    if (std::optional<TDecodeFault> fault = StartFault(*context, first)) {
        check.Fault = TOutputFault::StartDoesNotDecode;
        check.Detail = fault->Detail;
        check.Stream = std::move(fault);
        return check;
    }
    // For outputs of two seconds or less, the last second overlaps the first, so the end is not
    // checked separately.
    if (check.Duration <= 2000000)
        return check;
    // The context is handed over to EndFault and cannot be used after this call.
    if (std::optional<TDecodeFault> fault = EndFault(output, std::move(context), last)) {
        check.Fault = TOutputFault::EndDoesNotDecode;
        check.Detail = fault->Detail;
        check.Stream = std::move(fault);
    }
    return check;
}

TOutputCheck FinishCompletedOutput(const TInputOptions& input, const TOutputOptions& output,
                                   const std::vector<TStreamSpan>& spans)
{
    // The modification time is copied before the check, whatever the check's outcome.
    KeepSourceModificationTime(input.FileName, output.FileName);
    const bool keptMedia = std::any_of(spans.begin(), spans.end(), KeptMedia);
    // The run's spans are used when any of them kept video or audio frames; otherwise the
    // expectation comes from the source and its options.
    return CheckOutput(output.FileName, keptMedia ? ExpectedFromRun(spans, output)
                                                  : ExpectedOutput(input.FileName, input, output));
}

namespace {

std::string Seconds(int64_t microseconds)
{
    char text[32];
    // Two decimals, e.g. 3540000 µs gives "3.54".
    std::snprintf(text, sizeof text, "%.2f", microseconds / 1e6);
    return text;
}

std::string WithDetail(std::string text, const TOutputCheck& check)
{
    return check.Detail.empty() ? text : text + " (" + check.Detail + ")";
}

std::string InputStreamName(const TStreamSpan& span)
{
    // Renders file 0, stream 1 as "#0:1".
    return "#" + std::to_string(span.FileIndex) + ":" + std::to_string(span.StreamIndex);
}

// "（输入流#0:1（音频）读取了0.00秒至5.00秒）"
std::string BasisText(const TOutputCheck& check)
{
    if (!check.Basis)
        return {};
    const TStreamSpan& span = *check.Basis;
    return "（输入流" + InputStreamName(span) + (span.Type == AVMEDIA_TYPE_VIDEO ? "（视频）" : "（音频）") + "读取了" +
           Seconds(span.First) + "秒至" + Seconds(span.End()) + "秒）";
}

std::string BasisTextEnglish(const TOutputCheck& check)
{
    if (!check.Basis)
        return {};
    const TStreamSpan& span = *check.Basis;
    return " (input stream " + InputStreamName(span) + " (" + (span.Type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") +
           ") was read from " + Seconds(span.First) + " s to " + Seconds(span.End()) + " s)";
}

// "（第1路音频流：3.54秒及以后没有可解码的帧，最后一帧在2.50秒；Header missing）"
std::string StreamText(const TOutputCheck& check)
{
    // Without a decoding fault, only the libraries' detail is shown, in brackets.
    if (!check.Stream)
        return check.Detail.empty() ? std::string() : "（" + check.Detail + "）";
    const TDecodeFault& fault = *check.Stream;
    std::string text = "（第" + std::to_string(fault.Stream) + "路" +
                       (fault.Type == AVMEDIA_TYPE_VIDEO ? "视频" : fault.Type == AVMEDIA_TYPE_AUDIO ? "音频" : "") +
                       "流：";
    // An end fault names the time wanted and the last frame decoded. A start fault only tells how
    // far decoding got. A negative Reached means no frame with a time was decoded.
    if (check.Fault == TOutputFault::EndDoesNotDecode)
        text += Seconds(fault.Wanted) + "秒及以后没有可解码的帧，" +
                (fault.Reached < 0 ? std::string("没有解码出任何帧") : "最后一帧在" + Seconds(fault.Reached) + "秒");
    else
        text += fault.Reached < 0 ? "没有解码出任何帧" : "解码到" + Seconds(fault.Reached) + "秒";
    return text + (fault.Detail.empty() ? "" : "；" + fault.Detail) + "）";
}

std::string StreamTextEnglish(const TOutputCheck& check)
{
    if (!check.Stream)
        return check.Detail.empty() ? std::string() : " (" + check.Detail + ")";
    const TDecodeFault& fault = *check.Stream;
    std::string text = " (stream #" + std::to_string(fault.Stream) +
                       (fault.Type == AVMEDIA_TYPE_VIDEO ? " (video)" : fault.Type == AVMEDIA_TYPE_AUDIO ? " (audio)" : "") +
                       ": ";
    if (check.Fault == TOutputFault::EndDoesNotDecode)
        text += "no frame decodes at " + Seconds(fault.Wanted) + " s or later, " +
                (fault.Reached < 0 ? std::string("none decodes at all") : "the last at " + Seconds(fault.Reached) + " s");
    else
        text += fault.Reached < 0 ? "no frame decodes" : "decodes up to " + Seconds(fault.Reached) + " s";
    return text + (fault.Detail.empty() ? "" : "; " + fault.Detail) + ")";
}

}  // namespace

// NoVideo and NoAudio carry no detail. A duration fault names its basis stream only when the
// expectation came from a run.
std::string OutputFaultText(const TOutputCheck& check)
{
    switch (check.Fault) {
    case TOutputFault::None: return {};
    case TOutputFault::Unreadable: return WithDetail("无法打开输出文件", check);
    case TOutputFault::NoVideo: return "输出文件缺少视频流";
    case TOutputFault::NoAudio: return "输出文件缺少音频流";
    case TOutputFault::Duration:
        return "输出文件时长" + (check.Duration < 0 ? std::string("未知") : Seconds(check.Duration) + "秒") + "，应为" +
               Seconds(check.ExpectedDuration) + "秒" + BasisText(check);
    case TOutputFault::StartDoesNotDecode: return "输出文件开头无法解码" + StreamText(check);
    case TOutputFault::EndDoesNotDecode: return "输出文件结尾无法解码" + StreamText(check);
    }
    // Reached only for a value outside the enumerators.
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
               " instead of " + Seconds(check.ExpectedDuration) + " s" + BasisTextEnglish(check);
    case TOutputFault::StartDoesNotDecode: return "the output's first second does not decode" + StreamTextEnglish(check);
    case TOutputFault::EndDoesNotDecode: return "the output's last second does not decode" + StreamTextEnglish(check);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

}  // namespace vantrel
