// Opening one input file: probing its streams and deriving defaults for the outputs that follow.
#include "engine/FFmpeg.h"

#include "base/FileIdentity.h"
#include "media/DisplayTurn.h"
#include "media/FFUtils.h"
#include "media/FFmpegLoader.h"
#include "media/UnicodeProtocol.h"
#include "engine/CodecLookup.h"
#include "engine/KeyFrameSeek.h"
#include "engine/UnusableStreams.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// The second, longer probe of an input whose streams lacked parameters: a minute of media, at
// most 200 MB read.
constexpr int64_t kLongProbeDuration = 60 * int64_t(AV_TIME_BASE);
// probesize counts bytes, so this is 200,000,000 bytes; the duration above is 60,000,000 in
// AV_TIME_BASE units.
constexpr int64_t kLongProbeSize = 200 * int64_t(1000000);

// The second probe opens the input again by its name, so it is tried only when the byte stream
// seeks normally.
bool CanReadAgain(const AVFormatContext& context)
{
    return context.pb && (context.pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
}

// Only an unusable stream with a known codec calls for the second probe; unusable streams of
// unknown codecs alone never do.
bool LongerProbeMayHelp(const AVFormatContext& context)
{
    const std::vector<UnusableStream> unusable = UnusableStreams(context);
    return std::any_of(unusable.begin(), unusable.end(), [](const UnusableStream& s) { return s.codecKnown; });
}

}  // namespace

// Returns true with the input appended to m_inputs, or false with m_lastError set; an unknown
// format name throws instead. On both returns the per-input options are consumed, and once the
// input opens its streams overwrite the frame and audio settings the next outputs read.
bool TCustomFFmpeg::OpenInput(const std::string& fileName)
{
    const AVInputFormat* format = nullptr;
    if (!m_opt.formatName.empty()) {
        format = av_find_input_format(m_opt.formatName.c_str());
        if (!format)
            throw FFmpegException("Unknown input format: \"" + m_opt.formatName + "\"");
        // A named format is consumed only when found; an unknown one throws with the name still
        // set.
        m_opt.formatName.clear();
    }
    // Per-input values are consumed whether the open succeeds or not.
    auto fail = [this](const std::string& message) {
        m_lastError = message;
        ConsumePerInputOptions();
        return false;
    };
    if (const std::string refusal = InputRefusal(fileName); !refusal.empty())
        return fail(refusal);
    ForcedDecoders forced{};
    if (const std::string error = FindForcedDecoders(forced); !error.empty())
        return fail(error);
    auto input = std::make_unique<InputFile>();
    input->fileName = fileName;
    const std::string couldNotFind = fileName + ": could not find codec parameters";
    ProbeResult probed = ProbeInput(*input, format, forced, false);
    // A stream still without its parameters after the usual probe (a recording cut in the
    // middle of a group of pictures has no picture size before its first key frame) gets a
    // longer probe, unless the options set the probe's limits or the input cannot be read again
    // (a pipe).
    if (probed == ProbeResult::Probed && LongerProbeMayHelp(*input->context) && !ProbeLimitsGiven() &&
        CanReadAgain(*input->context))
        probed = ProbeInput(*input, format, forced, true);
    if (probed == ProbeResult::OpenFailed || probed == ProbeResult::NoProgram)
        return fail(m_lastError);
    // With verbose below zero a failed stream-info probe is passed over and the input is kept with
    // whatever parameters were found.
    if (probed == ProbeResult::ProbeFailed && m_opt.verbose >= 0) {
        Log(llVerbose, couldNotFind);
        return fail(couldNotFind);
    }
    // The program choice applies to this input only.
    m_opt.optProgramId = 0;
    AVFormatContext* context = input->context.get();
    if (context->nb_streams > MAX_STREAMS)
        return fail(fileName + ": more than " + std::to_string(MAX_STREAMS) + " streams");
    if (!LeaveOutUnusableStreams(*context))
        return fail(couldNotFind);
    // Read before SeekToStart, which consumes startTime.
    const bool cut = m_opt.startTime != 0;
    const int64_t timestamp = SeekToStart(*context, fileName);
    for (unsigned s = 0; s < context->nb_streams; ++s)
        input->streams.push_back(StreamSettingsFor(*context->streams[s], forced));

    if (context->duration != AV_NOPTS_VALUE && context->duration > m_totalDuration)
        m_totalDuration = context->duration;
    // Example: container start 1.4 s, start option 10 s, offset option 0: the seek goes to 11.4 s,
    // the offset becomes -11.4 s so the cut point comes out at 0, and cutStart is 0; with copyTs
    // the offset stays 0 and cutStart is 11.4 s.
    m_inputTsOffset.push_back(m_opt.inputTsOffset - (m_opt.copyTs ? 0 : timestamp));
    input->startTime = m_opt.inputTsOffset;
    if (cut)
        input->cutStart = timestamp + m_inputTsOffset.back();
    // The pending scale belongs to this input and is zeroed so the next input starts without one.
    m_inputTsScale.push_back(m_pendingTsScale);
    m_pendingTsScale.fill(0);
    // The index shown is the one this input takes once appended.
    if (m_opt.verbose >= 0)
        av_dump_format(context, static_cast<int>(m_inputs.size()), context->url, 0);
    m_inputs.push_back(std::move(input));
    ConsumePerInputOptions();
    return true;
}

// Codec names and the video channel apply to one input, so they are cleared after every open,
// successful or not.
void TCustomFFmpeg::ConsumePerInputOptions()
{
    m_opt.videoCodecName.clear();
    m_opt.audioCodecName.clear();
    m_opt.subtitleCodecName.clear();
    m_opt.videoChannel = 0;
}

// Names that are not plain file paths are never compared; a plain path is checked through SameFile
// against every plain output path.
std::string TCustomFFmpeg::InputRefusal(const std::string& fileName) const
{
    if (static_cast<int>(m_inputs.size()) >= m_maxFiles)
        return "Too many input files (at most " + std::to_string(m_maxFiles) + ")";
    // An output replaces its file when the run completes: it must not be one that is read.
    if (const std::optional<std::string> path = PlainFilePath(fileName)) {
        for (const auto& output : m_outputs) {
            const std::optional<std::string> outputPath = PlainFilePath(output->FileName());
            if (outputPath && SameFile(*outputPath, *path))
                return "Input file '" + fileName + "' is the same file as output '" + output->FileName() +
                       "': choose another output name";
        }
    }
    return {};
}

// Slots 0, 1 and 2 hold video, audio and subtitle, the order OpenInputContext and
// StreamSettingsFor read them in; the first failed lookup returns its error.
std::string TCustomFFmpeg::FindForcedDecoders(ForcedDecoders& forced) const
{
    const AVMediaType types[] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE};
    const std::string* names[] = {&m_opt.videoCodecName, &m_opt.audioCodecName, &m_opt.subtitleCodecName};
    for (int t = 0; t < 3; ++t) {
        CodecLookupResult found = FindCodecByName(*names[t], types[t], false, FF_COMPLIANCE_NORMAL);
        if (!found.ok)
            return found.error;
        forced[t] = found.codec;
    }
    return {};
}

std::unique_ptr<AVDictionary, AVDictionaryDeleter> TCustomFFmpeg::DemuxerOptions() const
{
    // What the old pre-allocated parameter record carried, as demuxer options where offered.
    AVDictionary* options = nullptr;
    // Frame rate and size are passed only when both parts are set, while sample rate and channels
    // are always passed, whatever their value.
    if (m_opt.frameRate.num && m_opt.frameRate.den)
        av_dict_set(&options, "framerate",
                    (std::to_string(m_opt.frameRate.num) + "/" + std::to_string(m_opt.frameRate.den)).c_str(), 0);
    if (m_opt.frameWidth && m_opt.frameHeight)
        av_dict_set(&options, "video_size",
                    (std::to_string(m_opt.frameWidth) + "x" + std::to_string(m_opt.frameHeight)).c_str(), 0);
    if (m_opt.framePixFmt != AV_PIX_FMT_NONE)
        av_dict_set(&options, "pixel_format", av_get_pix_fmt_name(m_opt.framePixFmt), 0);
    av_dict_set_int(&options, "sample_rate", m_opt.audioSampleRate, 0);
    av_dict_set_int(&options, "channels", m_opt.audioChannels, 0);
    if (m_opt.loopInput)
        av_dict_set_int(&options, "loop", 1, 0);
    return std::unique_ptr<AVDictionary, AVDictionaryDeleter>(options);
}

// Forced decoders set the context's codec ids before the open and a long probe raises its limits.
// Returns empty text with input.context set, or the error text with input.context untouched.
std::string TCustomFFmpeg::OpenInputContext(InputFile& input, const AVInputFormat* format,
                                            const ForcedDecoders& forced, bool longProbe) const
{
    AVFormatContextPtr owned(avformat_alloc_context());
    if (!owned)
        throw FFmpegException("avformat_alloc_context failed");
    owned->video_codec_id = forced[0] ? forced[0]->id : AV_CODEC_ID_NONE;
    owned->audio_codec_id = forced[1] ? forced[1]->id : AV_CODEC_ID_NONE;
    owned->subtitle_codec_id = forced[2] ? forced[2]->id : AV_CODEC_ID_NONE;
    ApplyGenericFormatOptions(owned.get(), false);
    owned->flags |= AVFMT_FLAG_NONBLOCK;
    if (longProbe) {
        owned->max_analyze_duration = kLongProbeDuration;
        owned->probesize = kLongProbeSize;
    }

    std::unique_ptr<AVDictionary, AVDictionaryDeleter> demuxerOptions = DemuxerOptions();
    AVDictionary* options = demuxerOptions.release();
    // The open takes the context: it frees it when the open fails.
    AVFormatContext* context = owned.release();
    const int result = OpenInputURL(&context, FileNameToURL(input.fileName), format, &options);
    // Whatever the open leaves in the dictionary is owned again and freed with demuxerOptions.
    demuxerOptions.reset(options);
    if (result < 0)
        return ErrorText(input.fileName, result);
    input.context.reset(context);
    return {};
}

// The previous context is freed first, so the second probe starts from a fresh open; the program
// is chosen before the stream-info probe runs.
TCustomFFmpeg::ProbeResult TCustomFFmpeg::ProbeInput(InputFile& input, const AVInputFormat* format,
                                                     const ForcedDecoders& forced, bool longProbe)
{
    input.context.reset();
    if (const std::string error = OpenInputContext(input, format, forced, longProbe); !error.empty()) {
        m_lastError = error;
        return ProbeResult::OpenFailed;
    }
    AVFormatContext* context = input.context.get();
    if (m_opt.optProgramId && !SelectProgram(*context)) {
        m_lastError = "Specified program id not found";
        return ProbeResult::NoProgram;
    }
    return avformat_find_stream_info(context, nullptr) < 0 ? ProbeResult::ProbeFailed : ProbeResult::Probed;
}

bool TCustomFFmpeg::ProbeLimitsGiven() const
{
    const std::vector<std::string>& given = m_generic.Names();
    return std::find(given.begin(), given.end(), "analyzeduration") != given.end() ||
           std::find(given.begin(), given.end(), "probesize") != given.end();
}

// Returns false only when the file had video or audio, no video, audio or subtitle stream is kept,
// and some stream was left out here; streams discarded by the program choice count as not kept.
// Example: a video stream without a picture size plus a data stream: the video is left out, the
// data stream does not count, and the open fails.
bool TCustomFFmpeg::LeaveOutUnusableStreams(AVFormatContext& context) const
{
    const std::vector<UnusableStream> unusable = UnusableStreams(context);
    for (const auto& [index, reason, codecKnown] : unusable) {
        AVStream* stream = context.streams[index];
        stream->discard = AVDISCARD_ALL;
        LogF(llWarning, "Input stream #%d.%d (%s) is left out: %s", static_cast<int>(m_inputs.size()), index,
             MediaTypeName(stream->codecpar->codec_type).c_str(), reason.c_str());
    }
    // A file whose every picture and sound stream is left out has nothing to convert.
    bool hadMedia = false, keptAny = false;
    for (unsigned s = 0; s < context.nb_streams; ++s) {
        const AVStream* stream = context.streams[s];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)
            hadMedia = true;
        if (stream->discard != AVDISCARD_ALL && type != AVMEDIA_TYPE_DATA && type != AVMEDIA_TYPE_ATTACHMENT &&
            type != AVMEDIA_TYPE_UNKNOWN)
            keptAny = true;
    }
    return !hadMedia || keptAny || unusable.empty();
}

// Every stream is discarded first and only the streams of programs with the wanted id are
// restored, every other program being discarded too; with no match it returns false and all
// streams stay discarded.
bool TCustomFFmpeg::SelectProgram(AVFormatContext& context) const
{
    bool found = false;
    for (unsigned s = 0; s < context.nb_streams; ++s)
        context.streams[s]->discard = AVDISCARD_ALL;
    for (unsigned p = 0; p < context.nb_programs; ++p) {
        AVProgram* program = context.programs[p];
        if (program->id == m_opt.optProgramId) {
            found = true;
            for (unsigned k = 0; k < program->nb_stream_indexes; ++k)
                context.streams[program->stream_index[k]]->discard = AVDISCARD_DEFAULT;
        } else {
            program->discard = AVDISCARD_ALL;
        }
    }
    return found;
}

// The returned time is the start option plus the container's start_time. The seek runs only for a
// nonzero start option, a failed seek is only logged, and the option is consumed. With no start
// option and start_time 1.4 s it returns 1.4 s, which OpenInput's offset takes back to 0.
int64_t TCustomFFmpeg::SeekToStart(AVFormatContext& context, const std::string& fileName)
{
    int64_t timestamp = m_opt.startTime;
    if (context.start_time != AV_NOPTS_VALUE)
        timestamp += context.start_time;
    if (m_opt.startTime != 0) {
        if (!SeekToKeyFrameBefore(context, timestamp) && m_opt.verbose > 0)
            LogF(llVerbose, "%s: could not seek to position %0.3f", fileName.c_str(), timestamp / 1000000.0);
        m_opt.startTime = 0;
    }
    return timestamp;
}

// The decoder context is filled from the stream parameters and takes the packet time base; video
// and audio streams also overwrite the option state later outputs read, so the last stream of a
// type opened sets it. Disable options discard the stream, and a type outside the listed ones
// throws.
InputStreamSettings TCustomFFmpeg::StreamSettingsFor(AVStream& stream, const ForcedDecoders& forced)
{
    InputStreamSettings settings;
    settings.decoder.reset(avcodec_alloc_context3(nullptr));
    if (!settings.decoder || avcodec_parameters_to_context(settings.decoder.get(), stream.codecpar) < 0)
        throw FFmpegException("avcodec_alloc_context failed");
    AVCodecContext* decoder = settings.decoder.get();
    decoder->thread_count = m_opt.threadCount;
    decoder->pkt_timebase = stream.time_base;
    switch (stream.codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        TakeVideoDefaults(stream, *decoder);
        settings.forcedDecoder = forced[0];
        if (m_opt.videoDisable)
            stream.discard = AVDISCARD_ALL;
        else if (m_opt.videoDiscard)
            stream.discard = static_cast<AVDiscard>(m_opt.videoDiscard);
        break;
    case AVMEDIA_TYPE_AUDIO:
        TakeAudioDefaults(*decoder);
        settings.forcedDecoder = forced[1];
        if (m_opt.audioDisable)
            stream.discard = AVDISCARD_ALL;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        settings.forcedDecoder = forced[2];
        if (m_opt.subtitleDisable)
            stream.discard = AVDISCARD_ALL;
        break;
    case AVMEDIA_TYPE_DATA:
    case AVMEDIA_TYPE_ATTACHMENT:
    case AVMEDIA_TYPE_UNKNOWN:
        break;
    default:
        throw FFmpegException("invalid codec_type");
    }
    return settings;
}

// The display aspect comes from the sample aspect (the stream's, else the decoder's) and the
// picture size.
void TCustomFFmpeg::TakeVideoDefaults(const AVStream& stream, AVCodecContext& decoder)
{
    ApplyGenericCodecOptions(&decoder, AVMEDIA_TYPE_VIDEO, false);
    m_opt.frameHeight = decoder.height;
    m_opt.frameWidth = decoder.width;
    double aspect = stream.sample_aspect_ratio.num ? av_q2d(stream.sample_aspect_ratio)
                                                   : av_q2d(decoder.sample_aspect_ratio);
    // Example: 720x576 with sample aspect 16/15 gives 16/15*720/576 = 1.333, and with none 720/576
    // = 1.25; without a usable size a sample aspect stays as it is, and none at all gives 4/3.
    if (decoder.width > 0 && decoder.height > 0)  // damaged headers may give any value
        aspect = aspect != 0 ? aspect * decoder.width / decoder.height
                             : static_cast<double>(decoder.width) / decoder.height;
    else if (aspect == 0)
        aspect = 4.0 / 3.0;
    // Outputs take the size and shape of the pictures as the file shows them.
    if (DisplayTurnOf(stream).SwapsSides() && aspect != 0) {
        std::swap(m_opt.frameWidth, m_opt.frameHeight);
        aspect = 1 / aspect;
    }
    m_opt.frameAspectRatio = static_cast<float>(aspect);
    // The default format is written back into the decoder context as well.
    if (decoder.pix_fmt == AV_PIX_FMT_NONE)
        decoder.pix_fmt = AV_PIX_FMT_YUV420P;
    m_opt.framePixFmt = decoder.pix_fmt;
    m_opt.frameRate = stream.r_frame_rate;
}

// The layout mask is kept only for native order, else 0; the given flags are cleared, so these
// values no longer count as requested.
void TCustomFFmpeg::TakeAudioDefaults(AVCodecContext& decoder)
{
    ApplyGenericCodecOptions(&decoder, AVMEDIA_TYPE_AUDIO, false);
    m_opt.channelLayout =
        static_cast<int64_t>(decoder.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? decoder.ch_layout.u.mask : 0);
    m_opt.audioChannels = decoder.ch_layout.nb_channels;
    m_opt.audioSampleRate = decoder.sample_rate;
    m_opt.audioSampleFmt = decoder.sample_fmt;
    m_opt.audioChannelsGiven = m_opt.audioSampleRateGiven = m_opt.audioSampleFmtGiven = false;
}

}  // namespace vantrel
