// Creating one output file and its streams from the current option state.
#include "engine/FFmpeg.h"

#include "base/FileIdentity.h"
#include "media/FFUtils.h"
#include "media/UnicodeProtocol.h"
#include "engine/AmrNbEncoder.h"
#include "engine/AudioFormatChoice.h"
#include "engine/CodecLookup.h"
#include "engine/SubtitleRoute.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace vantrel {
namespace {

// The supported frame rate nearest to the requested one.
AVRational NearestFrameRate(const AVCodec* encoder, AVRational rate)
{
    // An encoder without a rate list takes the rate as asked; otherwise av_find_nearest_q_idx
    // picks the nearest listed one, so 24/1 against 24000/1001, 25/1 and 30000/1001 becomes
    // 24000/1001.
    if (!encoder || !encoder->supported_framerates)
        return rate;
    const int index = av_find_nearest_q_idx(rate, encoder->supported_framerates);
    return encoder->supported_framerates[index];
}

// The chosen pixel format when the encoder offers it, else its first; MJPEG keeps the
// full-range-less 4:2:0 and 4:2:2 formats below normal strictness.
AVPixelFormat SupportedPixelFormat(const AVCodec* encoder, AVPixelFormat format, int strictness)
{
    // An encoder with no list keeps the format as asked. For MJPEG the search runs over the list
    // below instead of the encoder's, so at normal strictness 4:2:0 becomes YUVJ420P; a format not
    // found gives the first of the list searched.
    if (!encoder || !encoder->pix_fmts)
        return format;
    // MJPEG takes the limited-range formats only below normal strictness.
    static const AVPixelFormat kMjpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                                  AV_PIX_FMT_NONE};
    const bool mjpeg = encoder->id == AV_CODEC_ID_MJPEG;
    if (mjpeg && strictness < FF_COMPLIANCE_NORMAL &&
        (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUV422P))
        return format;
    const AVPixelFormat* offered = mjpeg ? kMjpegFormats : encoder->pix_fmts;
    for (const AVPixelFormat* p = offered; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == format)
            return format;
    return offered[0];
}

// Width and height of a picture, compared member by member.
struct TFrameSize {
    int width;
    int height;
    bool operator==(const TFrameSize&) const = default;
};

// The frame size an encoder accepts for the requested one. RealVideo 1 and 2 take only
// multiples of 16 (rounded down), and RealVideo 1 fewer than 4096 macroblocks (the picture is
// scaled down keeping its shape: 1920x1080 becomes 1360x768); H.263 takes only the five sizes
// of its standard (the nearest one). Other encoders take any size.
TFrameSize FrameSizeForEncoder(AVCodecID id, TFrameSize requested)
{
    // A size with a side of 0 or less passes through unchanged.
    if (requested.width <= 0 || requested.height <= 0)
        return requested;
    // Each side is rounded down to a multiple of 16, never below 16: for RealVideo 2, 1000x500
    // becomes 992x496 and 10x10 becomes 16x16. RealVideo 1 counts macroblocks rounding each side
    // up, so 1280x720 gives 80*45 = 3600, under the limit, and is not scaled.
    if (id == AV_CODEC_ID_RV10 || id == AV_CODEC_ID_RV20) {
        constexpr int kRv10MaxMacroblocks = 4095;
        double scale = 1.0;
        const double macroblocks = std::ceil(requested.width / 16.0) * std::ceil(requested.height / 16.0);
        if (id == AV_CODEC_ID_RV10 && macroblocks > kRv10MaxMacroblocks)
            scale = std::sqrt(kRv10MaxMacroblocks / macroblocks);
        const auto align = [scale](int length) {
            const int scaled = static_cast<int>(length * scale);
            return std::max(16, scaled - scaled % 16);
        };
        return {align(requested.width), align(requested.height)};
    }
    if (id == AV_CODEC_ID_H263) {
        static constexpr TFrameSize kSizes[] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
        const auto distance = [&](const TFrameSize& size) {
            return std::abs(size.width - requested.width) + std::abs(size.height - requested.height);
        };
        // The nearest size by the sum of both side differences, the first listed on a tie: 640x480
        // is 160 from 704x576 and 480 from 352x288, so it becomes 704x576.
        return *std::min_element(std::begin(kSizes), std::end(kSizes),
                                 [&](const TFrameSize& a, const TFrameSize& b) { return distance(a) < distance(b); });
    }
    return requested;
}

// "libopencore_amrnb" when the libraries lack it: the engine encodes AMR-NB itself.
bool ServedByEngineAmrNb(const std::string& name)
{
    // True only for that exact name and only when the libraries have no encoder by it.
    return name == "libopencore_amrnb" && !avcodec_find_encoder_by_name(name.c_str());
}

// The sample aspect is the display aspect times height over width: 4/3 at 720x576 gives 1.0667,
// which av_d2q with 255 as the largest term makes 16/15; without a size the picture is taken as
// 4:3, so 4/3 gives 1/1.
AVRational SampleAspect(float frameAspect, int width, int height)
{
    const double ratio = width > 0 && height > 0 ? frameAspect * height / static_cast<double>(width) : frameAspect * 3.0 / 4.0;
    return av_d2q(ratio, 255);
}

// The language given for the next stream of a type becomes this stream's.
void ConsumeLanguage(AVStream& stream, std::string& language)
{
    if (language.empty())
        return;
    av_dict_set(&stream.metadata, "language", language.c_str(), 0);
    language.clear();
}

// "start,end,q/start,end,q/...": per frame range, a quantiser (q > 0) or a quality factor.
void ApplyRateControlOverride(AVCodecContext& codec, const std::string& text)
{
    // Each '/'-separated part must hold three integers or the whole text throws:
    // "0,99,4/100,199,-80" gives frames 0 to 99 at quantiser 4 with quality factor 1, and frames
    // 100 to 199 with quantiser 0 and quality factor 0.8. A trailing '/' leaves an empty part and
    // throws.
    std::vector<RcOverride> overrides;
    size_t position = 0;
    while (position <= text.size()) {
        const size_t end = std::min(text.find('/', position), text.size());
        const std::string part = text.substr(position, end - position);
        int start = 0, stop = 0, q = 0;
        if (std::sscanf(part.c_str(), "%d,%d,%d", &start, &stop, &q) != 3)
            throw FFmpegException("error parsing rc_override");
        RcOverride entry{};
        entry.start_frame = start;
        entry.end_frame = stop;
        entry.qscale = q > 0 ? q : 0;
        entry.quality_factor = q > 0 ? 1.0f : -q / 100.0f;
        overrides.push_back(entry);
        position = end + 1;
    }
    codec.rc_override = static_cast<RcOverride*>(av_malloc_array(overrides.size(), sizeof(RcOverride)));
    if (!codec.rc_override)
        throw FFmpegException("error parsing rc_override");
    std::copy(overrides.begin(), overrides.end(), codec.rc_override);
    codec.rc_override_count = static_cast<int>(overrides.size());
}

// A quantisation matrix for the codec, which frees it with the context.
uint16_t* CopyMatrix(const std::array<uint16_t, 64>& matrix)
{
    auto* copy = static_cast<uint16_t*>(av_malloc(sizeof(uint16_t) * 64));
    if (!copy)
        throw FFmpegException("Not enough memory");
    std::copy(matrix.begin(), matrix.end(), copy);
    return copy;
}

// The options that steer a video encoder's quality, rate control and passes.
void ApplyVideoQualityOptions(AVCodecContext& codec, const TOptionState& options)
{
    if (options.intraOnly)
        codec.gop_size = 0;
    // sameQuality alone turns on fixed quantiser mode with the scale in force, 0 when none was
    // given.
    if (options.videoQScale != 0 || options.sameQuality) {
        codec.flags |= AV_CODEC_FLAG_QSCALE;
        codec.global_quality = static_cast<int>(FF_QP2LAMBDA * options.videoQScale);
    }
    if (options.intraMatrix)
        codec.intra_matrix = CopyMatrix(*options.intraMatrix);
    if (options.interMatrix)
        codec.inter_matrix = CopyMatrix(*options.interMatrix);
    if (!options.rcOverrideString.empty())
        ApplyRateControlOverride(codec, options.rcOverrideString);
    // Filled only when unset: a buffer of 1,835,008 bits starts 1,376,256 full.
    if (!codec.rc_initial_buffer_occupancy)
        codec.rc_initial_buffer_occupancy = codec.rc_buffer_size * 3 / 4;
    // The option counts bits and the context counts beyond 8, so 8 stores 0 and 10 stores 2.
    codec.intra_dc_precision = options.intraDcPrecision - 8;
    if (options.doPsnr)
        codec.flags |= AV_CODEC_FLAG_PSNR;
    // Pass values other than 1 and 2 set neither flag.
    if (options.doPass == 1)
        codec.flags |= AV_CODEC_FLAG_PASS1;
    else if (options.doPass == 2)
        codec.flags |= AV_CODEC_FLAG_PASS2;
}

}  // namespace

// Example: a 5.1 input with two channels asked for gets the default stereo layout, since the
// mask's channel count does not match.
TAudioRequest TCustomFFmpeg::AudioRequest() const
{
    // The input's layout when it has the channel count in force, else the default one.
    TAudioRequest request;
    AVChannelLayout layout{};
    av_channel_layout_from_mask(&layout, static_cast<uint64_t>(m_opt.channelLayout));
    if (m_opt.channelLayout && layout.nb_channels == m_opt.audioChannels)
        request.layout = layout;
    else
        av_channel_layout_default(&request.layout, m_opt.audioChannels);
    request.channelsGiven = m_opt.audioChannelsGiven;
    request.sampleRate = m_opt.audioSampleRate;
    request.sampleRateGiven = m_opt.audioSampleRateGiven;
    request.sampleFormat = m_opt.audioSampleFmt;
    request.sampleFormatGiven = m_opt.audioSampleFmtGiven;
    return request;
}

// Returns the input's name as given, or empty text when no input is that file; names that are no
// plain paths never match.
std::string TCustomFFmpeg::InputSameAs(const std::string& path) const
{
    for (const auto& input : m_inputs)
        if (const std::optional<std::string> inputPath = PlainFilePath(input->fileName);
            inputPath && SameFile(*inputPath, path))
            return input->fileName;
    return {};
}

// Refuses an input file; otherwise the log is opened under the pending file's temporary path, and
// the returned stream stays owned by m_runLogs with its pending file. On failure it returns null
// with the error text from errno when fopen failed, or from Create's code.
std::FILE* TCustomFFmpeg::OpenRunLog(const std::string& path, std::string& error)
{
    if (const std::string input = InputSameAs(path); !input.empty()) {
        error = "it is the same file as input '" + input + "'";
        return nullptr;
    }
    int code = 0;
    std::unique_ptr<TPendingFile> pending = TPendingFile::Create(path, code);
    FilePtr file(pending ? std::fopen(pending->TempPath().c_str(), "wb") : nullptr);
    if (!file) {
        error = std::generic_category().message(pending ? errno : code);
        return nullptr;
    }
    std::FILE* raw = file.get();
    m_runLogs.emplace_back(std::move(file), std::move(pending));
    return raw;
}

// In join mode only the first input's streams are looked at; a stream of a type outside the listed
// ones throws.
void TCustomFFmpeg::CheckInputStreamTypes(bool join, bool& hasVideo, bool& hasAudio, bool& hasSubtitle) const
{
    hasVideo = hasAudio = hasSubtitle = false;
    const size_t count = join ? std::min<size_t>(1, m_inputs.size()) : m_inputs.size();
    for (size_t f = 0; f < count; ++f) {
        AVFormatContext* context = m_inputs[f]->context.get();
        for (unsigned s = 0; s < context->nb_streams; ++s) {
            if (context->streams[s]->discard == AVDISCARD_ALL)
                continue;  // left out, or not of the chosen program
            switch (context->streams[s]->codecpar->codec_type) {
            case AVMEDIA_TYPE_VIDEO: hasVideo = true; break;
            case AVMEDIA_TYPE_AUDIO: hasAudio = true; break;
            case AVMEDIA_TYPE_SUBTITLE: hasSubtitle = true; break;
            case AVMEDIA_TYPE_DATA:
            case AVMEDIA_TYPE_ATTACHMENT:
            case AVMEDIA_TYPE_UNKNOWN: break;
            default: throw FFmpegException("invalid codec_type of input file");
            }
        }
    }
}

// The encoder named for the stream (recorded as forced), or the format's choice for the file name.
AVCodecID TCustomFFmpeg::ChooseEncoder(OutputStreamSettings& settings, const std::string& name, AVMediaType type,
                                       const AVFormatContext& context) const
{
    if (name.empty())
        return av_guess_codec(context.oformat, nullptr, context.url, nullptr, type);
    CodecLookupResult found = FindCodecByName(name, type, true, settings.codec->strict_std_compliance);
    if (!found.ok)
        throw FFmpegException(found.error);
    settings.forcedEncoder = found.codec;
    return found.id;
}

// Encoders have defaults of their own (libx264 refuses the generic ones): start the stream's
// codec context again from the encoder's, with the generic options given so far, keeping what
// was already decided for the stream.
AVCodecContext* TCustomFFmpeg::UseEncoderDefaults(OutputStreamSettings& settings, const AVCodec* encoder) const
{
    // The old context is freed when replaced, so callers go on with the returned pointer. Flags
    // are ORed onto the encoder's own, keeping earlier ones such as the global header; a null
    // encoder, as on the engine AMR-NB path, gives generic defaults.
    const AVCodecContext* old = settings.codec.get();
    AVCodecContextPtr fresh(avcodec_alloc_context3(encoder));
    if (!fresh)
        throw FFmpegException("Could not alloc stream");
    ApplyGenericCodecOptions(fresh.get(), old->codec_type, true);
    fresh->codec_type = old->codec_type;
    fresh->codec_tag = old->codec_tag;
    fresh->flags |= old->flags;
    fresh->flags2 |= old->flags2;
    fresh->thread_count = old->thread_count;
    settings.codec = std::move(fresh);
    return settings.codec.get();
}

// Returns the number of output table positions, repeated join positions included, or -1 with
// m_lastError set; errors while making streams become that -1, and the OutputFile, which owns the
// context from its creation on, discards everything when dropped.
int TCustomFFmpeg::OpenOutput(const std::string& fileName, bool join)
{
    if (std::string refusal = OutputRefusal(fileName); !refusal.empty()) {
        m_lastError = std::move(refusal);
        return -1;
    }
    if (!m_opt.videoFilters.empty())
        m_usingFilters = true;
    const AVOutputFormat* format = ChooseOutputFormat(fileName, m_lastError);
    if (!format)
        return -1;
    const std::string url = FileNameToURL(fileName);
    AVFormatContext* allocated = nullptr;
    const int made = avformat_alloc_output_context2(&allocated, format, nullptr, url.c_str());
    AVFormatContextPtr owned(allocated);
    if (made < 0 || !owned)
        throw FFmpegException("avformat_alloc_context failed");
    InstallUnicodeIO(owned.get());
    auto file = std::make_shared<OutputFile>(owned.get(), FileNameFromURL(url),
                                             [this](const std::string& path) { return InputSameAs(path); });
    // From here the context lives as long as the file, so every -1 below frees it with the file.
    AVFormatContext* context = owned.release();  // the output file owns it now
    try {
        AddOutputStreams(*file, join);
        SetOutputMetadata(*context);
    } catch (const FFmpegException& e) {
        m_lastError = e.what();
        return -1;
    }
    // A format that writes numbered files needs a number pattern in the name.
    if ((format->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(url.c_str())) {
        m_lastError = fileName + ": Number syntax expected in filename";
        return -1;
    }
    if (const int result = file->Open(); result < 0) {
        m_lastError = ErrorText(fileName, result);
        return -1;
    }
    // The delay option is in seconds and the context's in microseconds: 0.7 becomes 700000.
    context->max_delay = static_cast<int>(m_opt.muxMaxDelay * 1000000);
    if (m_opt.loopOutput >= 0 && context->priv_data)
        av_opt_set_int(context->priv_data, "loop", m_opt.loopOutput, AV_OPT_SEARCH_CHILDREN);
    context->flags |= AVFMT_FLAG_NONBLOCK;
    ApplyGenericFormatOptions(context, true);
    // Stream ids given apply to this output's streams only.
    m_opt.streamIdMap.fill(0);

    m_outputs.push_back(file);
    // With one input there is nothing to join and the output stays a plain one.
    if (join && m_inputs.size() > 1)
        EnterJoinMode(file);
    return static_cast<int>(m_outputs.size());
}

std::string TCustomFFmpeg::OutputRefusal(const std::string& fileName) const
{
    // Once join mode is on, every further output is refused.
    if (m_joinMode)
        return "Cannot join more than one output file.";
    if (static_cast<int>(m_outputs.size()) >= m_maxFiles)
        return "Too many output files (at most " + std::to_string(m_maxFiles) + ")";
    // Checked before anything is opened for writing: the run would destroy its own source.
    if (const std::optional<std::string> path = PlainFilePath(fileName))
        if (const std::string input = InputSameAs(*path); !input.empty())
            return "Output file '" + fileName + "' is the same file as input '" + input +
                   "': choose another output name";
    return {};
}

// With no named format the format is guessed from the file name, and the error is set when none
// fits; a named format is consumed even when unknown.
const AVOutputFormat* TCustomFFmpeg::ChooseOutputFormat(const std::string& fileName, std::string& error)
{
    if (m_opt.formatName.empty()) {
        const AVOutputFormat* format = av_guess_format(nullptr, FileNameFromURL(fileName).c_str(), nullptr);
        if (!format)
            error = "Unable to find a suitable output format for '" + fileName + "'";
        return format;
    }
    const AVOutputFormat* format = av_guess_format(m_opt.formatName.c_str(), nullptr, nullptr);
    const std::string requested = m_opt.formatName;
    m_opt.formatName.clear();
    if (!format)
        error = "Requested output format '" + requested + "' is not a suitable output format";
    return format;
}

// A type gets a stream when the format has a default codec for it or the options name a codec or
// copying; with inputs open it also needs a stream of that type there, and a disable option turns
// it off. Streams are made video, audio, subtitle, and an error is thrown again with its step's
// name in front.
void TCustomFFmpeg::AddOutputStreams(OutputFile& file, bool join)
{
    const AVOutputFormat* format = file.Context()->oformat;
    bool useVideo = format->video_codec != AV_CODEC_ID_NONE || m_opt.videoStreamCopy || !m_opt.videoCodecName.empty();
    bool useAudio = format->audio_codec != AV_CODEC_ID_NONE || m_opt.audioStreamCopy || !m_opt.audioCodecName.empty();
    bool useSubtitle = format->subtitle_codec != AV_CODEC_ID_NONE || m_opt.subtitleStreamCopy ||
                       !m_opt.subtitleCodecName.empty();
    if (!m_inputs.empty()) {
        bool hasVideo, hasAudio, hasSubtitle;
        try {
            CheckInputStreamTypes(join, hasVideo, hasAudio, hasSubtitle);
        } catch (const FFmpegException& e) {
            throw FFmpegException(std::string("check_audio_video_sub_inputs fail: ") + e.what());
        }
        useVideo = useVideo && hasVideo;
        useAudio = useAudio && hasAudio;
        useSubtitle = useSubtitle && hasSubtitle;
    }
    if (m_opt.audioDisable) useAudio = false;
    if (m_opt.videoDisable) useVideo = false;
    if (m_opt.subtitleDisable) useSubtitle = false;

    auto create = [](const char* name, auto&& creator) {
        try {
            creator();
        } catch (const FFmpegException& e) {
            throw FFmpegException(std::string(name) + " fail: " + e.what());
        }
    };
    if (useVideo) create("new_video_stream", [&] { NewVideoStream(file); });
    if (useAudio) create("new_audio_stream", [&] { NewAudioStream(file); });
    if (useSubtitle) create("new_subtitle_stream", [&] { NewSubtitleStream(file); });
}

// The recording time, in seconds since the epoch, becomes creation_time in UTC. Entries are set
// from last to first and each set replaces an earlier value, so with title=A then title=B the
// title ends up A; the metadata option is consumed.
void TCustomFFmpeg::SetOutputMetadata(AVFormatContext& context)
{
    if (m_opt.recTimestamp) {
        // Today's muxers take the recording time stamp as the creation_time metadata.
        const time_t seconds = static_cast<time_t>(m_opt.recTimestamp);
        tm parts{};
        gmtime_r(&seconds, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &parts);
        av_dict_set(&context.metadata, "creation_time", text, 0);
    }
    // The earliest entry for a key wins.
    for (auto it = m_opt.metadata.rbegin(); it != m_opt.metadata.rend(); ++it)
        av_dict_set(&context.metadata, it->first.c_str(), it->second.c_str(), 0);
    m_opt.metadata.clear();
}

// Every input is joined into the one output: the file stands at one table position per input.
void TCustomFFmpeg::EnterJoinMode(const std::shared_ptr<OutputFile>& file)
{
    // The total duration becomes the sum of the inputs' known durations, or -1 when that sum is 0;
    // the file gets one more table position per input after the first, so with three inputs it
    // stands at three.
    m_joinMode = true;
    int64_t sum = 0;
    for (const auto& input : m_inputs)
        if (input->context->duration != AV_NOPTS_VALUE)
            sum += input->context->duration;
    m_totalDuration = sum ? sum : -1;
    for (size_t i = 1; i < m_inputs.size(); ++i)
        m_outputs.push_back(file);
}

OutputStreamSettings& TCustomFFmpeg::AddStream(OutputFile& file, AVMediaType type,
                                               std::vector<std::string>& pendingFilters)
{
    AVFormatContext* context = file.Context();
    // The id is read before the count check, with the index clamped to the last slot so the read
    // stays in the array even when the check then throws.
    const int id = m_opt.streamIdMap[std::min<unsigned>(context->nb_streams, MAX_STREAMS - 1)];
    if (context->nb_streams >= MAX_STREAMS)
        throw FFmpegException("Could not alloc stream");
    AVStream* stream = avformat_new_stream(context, nullptr);
    OutputStreamSettings settings;
    settings.codec.reset(avcodec_alloc_context3(nullptr));
    if (!stream || !settings.codec)
        throw FFmpegException("Could not alloc stream");
    stream->id = id;
    settings.codec->codec_type = type;
    settings.codec->thread_count = m_opt.threadCount;
    // The pending filters of this type go to this stream; the list is cleared only after every one
    // is allocated, so a failure leaves it as it was.
    for (const std::string& name : pendingFilters) {
        AVBSFContext* bsf = nullptr;
        if (av_bsf_alloc(av_bsf_get_by_name(name.c_str()), &bsf) < 0)
            throw FFmpegException("Unknown bitstream filter " + name);
        settings.bitstreamFilters.emplace_back(bsf);
    }
    pendingFilters.clear();
    // The reference points into file.streams and holds only until another stream is added.
    file.streams.push_back(std::move(settings));
    return file.streams.back();
}

// Copying sets only the sample aspect; encoding also picks encoder, rate, size and pixel format
// and applies the quality options. The per-stream video options, the pixel format included, are
// consumed at the end.
void TCustomFFmpeg::NewVideoStream(OutputFile& file)
{
    AVFormatContext* context = file.Context();
    OutputStreamSettings& settings = AddStream(file, AVMEDIA_TYPE_VIDEO, m_opt.videoBitstreamFilters);
    AVStream* stream = context->streams[context->nb_streams - 1];
    AVCodecContext* codec = settings.codec.get();
    if (m_opt.videoCodecTag)
        codec->codec_tag = m_opt.videoCodecTag;
    // Bit 1 forces a global header and 0 follows the format; bit 2 asks for local headers, so 3
    // sets both and 2 sets only the local one, even for a format that wants global headers.
    if ((m_opt.videoGlobalHeader & 1) ||
        (m_opt.videoGlobalHeader == 0 && (context->oformat->flags & AVFMT_GLOBALHEADER)))
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_opt.videoGlobalHeader & 2)
        codec->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;

    const AVRational aspect = SampleAspect(m_opt.frameAspectRatio, m_opt.frameWidth, m_opt.frameHeight);
    if (m_opt.videoStreamCopy) {
        settings.streamCopy = true;
        codec->sample_aspect_ratio = stream->sample_aspect_ratio = aspect;
    } else {
        // 25 frames a second when no rate is known.
        const AVRational rate = m_opt.frameRate.num ? m_opt.frameRate : AVRational{25, 1};
        const AVCodecID id = ChooseEncoder(settings, m_opt.videoCodecName, AVMEDIA_TYPE_VIDEO, *context);
        const AVCodec* encoder = settings.forcedEncoder ? settings.forcedEncoder : avcodec_find_encoder(id);
        // The tag and header flags set above survive the fresh context, which UseEncoderDefaults
        // copies them into.
        codec = UseEncoderDefaults(settings, encoder);
        codec->codec_id = id;
        // forceFps keeps the rate as asked; the time base is its inverse, so 30000/1001 gives
        // 1001/30000.
        const AVRational chosenRate = m_opt.forceFps ? rate : NearestFrameRate(encoder, rate);
        codec->framerate = chosenRate;
        codec->time_base = av_inv_q(chosenRate);
        // A size the encoder refuses would fail the whole job at its start: adapt it instead.
        const TFrameSize requested{m_opt.frameWidth, m_opt.frameHeight};
        const TFrameSize accepted = FrameSizeForEncoder(id, requested);
        if (!(accepted == requested))
            LogF(llWarning, "Frame size %dx%d unsupported by %s, using %dx%d", requested.width, requested.height,
                 avcodec_get_name(id), accepted.width, accepted.height);
        codec->width = accepted.width;
        codec->height = accepted.height;
        codec->sample_aspect_ratio = stream->sample_aspect_ratio = aspect;
        codec->pix_fmt = SupportedPixelFormat(encoder, m_opt.framePixFmt, codec->strict_std_compliance);
        ApplyVideoQualityOptions(*codec, m_opt);
    }
    ConsumeLanguage(*stream, m_opt.videoLanguage);
    m_opt.videoDisable = false;
    m_opt.videoCodecName.clear();
    m_opt.videoStreamCopy = false;
    m_opt.framePixFmt = AV_PIX_FMT_NONE;
}

// Copying takes the default layout for the channel count and the sample rate; encoding takes the
// format that ChooseAudioFormat finds between the encoder's offer and the request, and its refusal
// throws.
void TCustomFFmpeg::NewAudioStream(OutputFile& file)
{
    AVFormatContext* context = file.Context();
    OutputStreamSettings& settings = AddStream(file, AVMEDIA_TYPE_AUDIO, m_opt.audioBitstreamFilters);
    AVStream* stream = context->streams[context->nb_streams - 1];
    AVCodecContext* codec = settings.codec.get();
    if (m_opt.audioCodecTag)
        codec->codec_tag = m_opt.audioCodecTag;
    // For audio the global header follows the format only.
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_opt.audioStreamCopy) {
        settings.streamCopy = true;
        av_channel_layout_default(&codec->ch_layout, m_opt.audioChannels);
        codec->sample_rate = m_opt.audioSampleRate;
    } else {
        TEncoderOffer offer;
        // The engine's encoder has no library codec: the context gets generic defaults and the
        // offer is built by hand, one channel in the default layout, one rate and 16-bit samples.
        if (ServedByEngineAmrNb(m_opt.audioCodecName)) {
            settings.engineAmrNb = true;
            codec = UseEncoderDefaults(settings, nullptr);
            codec->codec_id = AV_CODEC_ID_AMR_NB;
            codec->frame_size = AmrNbEncoder::kFrameSamples;
            offer.name = "libopencore_amrnb";
            offer.layouts = {DefaultChannelLayout(1)};
            offer.sampleRates = {AmrNbEncoder::kSampleRate};
            offer.sampleFormats = {AV_SAMPLE_FMT_S16};
            Log(llInfo, "Encoder libopencore_amrnb is served by the engine's own AMR-NB encoder");
        } else {
            // The name is replaced in the option itself, so the stream goes on as if aac had been
            // asked for.
            if (m_opt.audioCodecName == "libfaac" && !avcodec_find_encoder_by_name("libfaac")) {
                Log(llInfo, "Encoder libfaac is served by the native aac encoder");
                m_opt.audioCodecName = "aac";
            }
            const AVCodecID id = ChooseEncoder(settings, m_opt.audioCodecName, AVMEDIA_TYPE_AUDIO, *context);
            const AVCodec* encoder = settings.forcedEncoder ? settings.forcedEncoder : avcodec_find_encoder(id);
            codec = UseEncoderDefaults(settings, encoder);
            codec->codec_id = id;
            offer = OfferOf(encoder, codec->bit_rate);
        }
        if (m_opt.audioQScale > kAudioQualityNotSet) {
            codec->flags |= AV_CODEC_FLAG_QSCALE;
            codec->global_quality = static_cast<int>(FF_QP2LAMBDA * m_opt.audioQScale);
        }
        // Each note carries its own log level; a refusal ends the stream with that text.
        const TAudioChoice choice = ChooseAudioFormat(offer, AudioRequest());
        if (!choice.refusal.empty())
            throw FFmpegException(choice.refusal);
        for (const auto& [level, note] : choice.notes)
            Log(level, note);
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_copy(&codec->ch_layout, &choice.layout);
        codec->sample_fmt = choice.sampleFormat;
        codec->sample_rate = choice.sampleRate;
        // The encoder's time base is one sample of the chosen rate: 44100 Hz gives 1/44100.
        codec->time_base = AVRational{1, codec->sample_rate};
    }
    // The stream's time base follows the rate in the option state, not the chosen one, and is 1/1
    // when that rate is not positive.
    stream->time_base = AVRational{1, m_opt.audioSampleRate > 0 ? m_opt.audioSampleRate : 1};
    ConsumeLanguage(*stream, m_opt.audioLanguage);
    m_opt.audioDisable = false;
    m_opt.audioCodecName.clear();
    m_opt.audioStreamCopy = false;
}

// With stream maps, the position is this file's streams plus those of every output already in the
// table: with one earlier output of two streams and this file holding video and audio so far, the
// new stream reads map 4. A map outside the inputs or their streams predicts nothing.
std::optional<std::pair<int, int>> TCustomFFmpeg::PredictSubtitleSource(const OutputFile& file) const
{
    // With stream maps, the map at the new stream's place in the table of all output streams.
    if (!m_streamMaps.empty()) {
        size_t position = file.Context()->nb_streams;
        for (const auto& output : m_outputs)
            position += output->Context()->nb_streams;
        if (position >= m_streamMaps.size())
            return std::nullopt;
        const TStreamMap& map = m_streamMaps[position];
        if (map.fileIndex < 0 || map.fileIndex >= static_cast<int>(m_inputs.size()) || map.streamIndex < 0 ||
            map.streamIndex >= static_cast<int>(m_inputs[map.fileIndex]->context->nb_streams))
            return std::nullopt;
        return std::make_pair(map.fileIndex, map.streamIndex);
    }
    // Otherwise the library's choice in the first input that has one not yet given to a stream;
    // in join mode the first input only.
    auto taken = [&](int f, int s) {
        for (const auto& output : m_outputs)
            for (const OutputStreamSettings& settings : output->streams)
                if (settings.sourceFile == f && settings.sourceStream == s)
                    return true;
        for (const OutputStreamSettings& settings : file.streams)
            if (settings.sourceFile == f && settings.sourceStream == s)
                return true;
        return false;
    };
    const size_t inputs = m_joinMode ? std::min<size_t>(1, m_inputs.size()) : m_inputs.size();
    for (size_t f = 0; f < inputs; ++f) {
        AVFormatContext* context = m_inputs[f]->context.get();
        const int best = av_find_best_stream(context, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
        // A best stream already recorded as another output stream's source is passed over for the
        // first subtitle stream neither discarded nor taken.
        int chosen = best >= 0 && !taken(static_cast<int>(f), best) ? best : -1;
        for (unsigned s = 0; chosen < 0 && s < context->nb_streams; ++s) {
            const AVStream* stream = context->streams[s];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && stream->discard != AVDISCARD_ALL &&
                !taken(static_cast<int>(f), static_cast<int>(s)))
                chosen = static_cast<int>(s);
        }
        if (chosen >= 0)
            return std::make_pair(static_cast<int>(f), chosen);
    }
    return std::nullopt;
}

// A plan is made only when no subtitle encoder is named and a source is predicted. When it leaves
// the subtitle out, a warning names the stream and the subtitle options are consumed with no
// stream added.
void TCustomFFmpeg::NewSubtitleStream(OutputFile& file)
{
    AVFormatContext* context = file.Context();
    // Without a named encoder the subtitles follow the container: copied where it takes them,
    // else made in its own subtitle codec, else left out. A subtitle never fails the pictures
    // and the sound.
    std::optional<SubtitlePlan> plan;
    const std::optional<std::pair<int, int>> source = PredictSubtitleSource(file);
    if (m_opt.subtitleCodecName.empty() && source) {
        const AVStream* input = m_inputs[source->first]->context->streams[source->second];
        plan = PlanSubtitle(*context->oformat, input->codecpar->codec_id, m_opt.subtitleStreamCopy);
        if (plan->route == SubtitleRoute::LeaveOut) {
            LogF(llWarning, "Subtitle stream #%d.%d (%s) is left out of %s: %s", source->first, source->second,
                 avcodec_get_name(input->codecpar->codec_id), file.FileName().c_str(), plan->reason.c_str());
            m_opt.subtitleDisable = false;
            m_opt.subtitleStreamCopy = false;
            m_opt.subtitleLanguage.clear();
            m_opt.subtitleCodecTag = 0;
            m_opt.subtitleBitstreamFilters.clear();
            return;
        }
    }

    OutputStreamSettings& settings = AddStream(file, AVMEDIA_TYPE_SUBTITLE, m_opt.subtitleBitstreamFilters);
    AVStream* stream = context->streams[context->nb_streams - 1];
    AVCodecContext* codec = settings.codec.get();
    // The source is recorded only with a plan, and later predictions pass over it.
    if (plan && source) {
        settings.sourceFile = source->first;
        settings.sourceStream = source->second;
    }
    if (m_opt.subtitleCodecTag)
        codec->codec_tag = m_opt.subtitleCodecTag;
    // The copy option copies even where the plan would encode.
    if (m_opt.subtitleStreamCopy || (plan && plan->route == SubtitleRoute::Copy)) {
        settings.streamCopy = true;
    } else {
        const AVCodec* encoder = nullptr;
        AVCodecID id = AV_CODEC_ID_NONE;
        // The plan's encoder is looked up by its id and recorded as forced like a named one.
        if (plan) {
            encoder = avcodec_find_encoder(plan->encoder);
            id = plan->encoder;
        } else {
            CodecLookupResult found = FindCodecByName(m_opt.subtitleCodecName, AVMEDIA_TYPE_SUBTITLE, true,
                                                      codec->strict_std_compliance);
            if (!found.ok)
                throw FFmpegException(found.error);
            encoder = found.codec;
            id = found.id;
        }
        settings.forcedEncoder = encoder;
        codec = UseEncoderDefaults(settings, encoder);
        codec->codec_id = id;
        codec->time_base = AV_TIME_BASE_Q;  // subtitle times travel in microseconds
    }
    ConsumeLanguage(*stream, m_opt.subtitleLanguage);
    m_opt.subtitleDisable = false;
    m_opt.subtitleCodecName.clear();
    m_opt.subtitleStreamCopy = false;
}

}  // namespace vantrel
