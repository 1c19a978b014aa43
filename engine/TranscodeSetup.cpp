// Turning the opened inputs and outputs into run records: stream choice, codec parameters,
// codecs opened, headers written, and the stream mapping printed.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "media/FFmpegLoader.h"
#include "media/MyUtils.h"
#include "engine/TranscodeRun.h"

#include <climits>
#include <cstring>
#include <string_view>

namespace vantrel {
namespace {

// How likely the stream is the one a viewer wants: the library's pick for its file wins.
int StreamPreference(AVFormatContext* context, AVStream* stream)
{
    // The library picks its best stream of this type across the whole file. Only that stream
    // scores 1, and ChooseSources keeps the first stream with the highest score, so among equals
    // the first one scanned wins. An error result matches no index and scores 0.
    const int best = av_find_best_stream(context, stream->codecpar->codec_type, -1, -1, nullptr, 0);
    return best == stream->index ? 1 : 0;
}

// The failure to open an encoder, with the reason the library gave.
std::string EncoderOpenFailure(const TOutputStream& ost, const std::string& reason)
{
    return Format("Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect parameters such as "
                  "bit_rate, rate, width or height. Please check error log message to find out more detail "
                  "information.",
                  ost.fileIndex, ost.index, MediaTypeName(ost.codec->codec_type).c_str()) +
           " (" + reason + ")";
}

// A copied stream keeps what the container says about it (a display turn, for one).
void CopySideData(const AVStream& from, AVStream& to)
{
    for (int n = 0; n < from.nb_side_data; ++n) {
        const AVPacketSideData& data = from.side_data[n];
        // Each side-data entry gets a new block of the same type and size on the output stream and
        // is filled by a byte copy; a failed allocation ends setup with an exception.
        uint8_t* copy = av_stream_new_side_data(&to, data.type, data.size);
        if (!copy)
            throw FFmpegException("av_mallocz fail");
        std::memcpy(copy, data.data, data.size);
    }
}

}  // namespace

CutWindow TCustomFFmpeg::CutOf(const InputFile& input) const
{
    CutWindow cut;
    cut.start = input.cutStart;
    // A global start time replaces an unset per-input cut start; otherwise the later of the two
    // wins, so a cutStart of 2000000 with a startTime of 5000000 gives 5000000.
    if (m_opt.startTime != 0)
        cut.start = cut.start == AV_NOPTS_VALUE ? m_opt.startTime : std::max(cut.start, m_opt.startTime);
    // The end counts from the global start time, not the per-input one: a recordingTime of
    // 10000000 with a startTime of 5000000 ends at 15000000. Without a recording time, end keeps
    // its default.
    if (m_opt.recordingTime != kNoRecordingTime)
        cut.end = m_opt.recordingTime + m_opt.startTime;
    return cut;
}

void TCustomFFmpeg::BuildTables(TranscodeRun& run)
{
    // Input streams sit in one flat vector, file after file, and istIndex records where each
    // file's streams begin, so stream s of file f is ists[files[f].istIndex + s].
    int first = 0;
    for (size_t f = 0; f < m_inputs.size(); ++f) {
        InputFile& input = *m_inputs[f];
        TInputFile file;
        file.istIndex = first;
        file.nbStreams = static_cast<int>(input.context->nb_streams);
        file.start = input.startTime;
        file.cut = CutOf(input);
        // The file record is pushed before its streams. The pointers taken into run.files at the
        // end of this method require the vector to stop growing by then.
        run.files.push_back(file);
        for (int s = 0; s < file.nbStreams; ++s) {
            TInputStream ist;
            ist.fileIndex = static_cast<int>(f);
            ist.index = s;
            ist.st = input.context->streams[s];
            ist.decoder.Bind(input.streams[s].decoder.get(), input.streams[s].forcedDecoder);
            if (ist.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                // Only video streams read a display turn, and their turn step takes its filter
                // chain.
                ist.displayTurn = DisplayTurnOf(*ist.st);
                ist.turn.Use(ist.displayTurn.FilterChain());
            }
            // Under rate emulation each stream stores the wall clock at setup as its start.
            if (m_opt.rateEmu)
                ist.start = Now();
            run.ists.push_back(std::move(ist));
        }
        first += file.nbStreams;
    }
    // Invented frames are bounded by the media read, except where the output keeps the input's
    // own times or follows several inputs one after another.
    if (!m_opt.copyTs && !m_joinMode)
        for (TInputStream& ist : run.ists)
            ist.file = &run.files[ist.fileIndex];
}

void TCustomFFmpeg::BuildOutputStreams(TranscodeRun& run)
{
    // All output streams are counted first. An output file with no stream has its format dumped
    // and stops setup.
    int total = 0;
    for (size_t f = 0; f < m_outputs.size(); ++f) {
        AVFormatContext* context = m_outputs[f]->Context();
        if (context->nb_streams == 0) {
            av_dump_format(context, static_cast<int>(f), m_outputs[f]->FileName().c_str(), 1);
            throw FFmpegException(Format("Output file #%d does not contain any stream", static_cast<int>(f)));
        }
        total += static_cast<int>(context->nb_streams);
    }
    // groupSize is the stream count of output 0; join mode pairs each later output's streams with
    // this first group.
    run.groupSize = static_cast<int>(m_outputs[0]->Context()->nb_streams);

    // When maps are given there must be one per output stream, in output order: two outputs of
    // three streams each need six maps.
    if (!m_streamMaps.empty() && static_cast<int>(m_streamMaps.size()) != total)
        throw FFmpegException("Number of stream maps must match number of output streams");
    for (const TStreamMap& map : m_streamMaps) {
        // Both source and sync indices are checked against run.files, so BuildTables must have run
        // before this method.
        if (map.fileIndex < 0 || map.fileIndex >= static_cast<int>(m_inputs.size()) || map.streamIndex < 0 ||
            map.streamIndex >= run.files[map.fileIndex].nbStreams)
            throw FFmpegException(Format("Could not find input stream #%d.%d", map.fileIndex, map.streamIndex));
        if (map.syncFileIndex < 0 || map.syncFileIndex >= static_cast<int>(m_inputs.size()) ||
            map.syncStreamIndex < 0 || map.syncStreamIndex >= run.files[map.syncFileIndex].nbStreams)
            throw FFmpegException(
                Format("Could not find sync stream #%d.%d", map.syncFileIndex, map.syncStreamIndex));
    }

    for (size_t f = 0; f < m_outputs.size(); ++f) {
        OutputFile& file = *m_outputs[f];
        for (unsigned s = 0; s < file.Context()->nb_streams; ++s) {
            TOutputStream ost;
            ost.fileIndex = static_cast<int>(f);
            ost.index = static_cast<int>(s);
            ost.st = file.Context()->streams[s];
            ost.file = &file;
            // settings and codec point into the OutputFile's own stream records, which own the
            // codec context.
            ost.settings = &file.streams[s];
            ost.codec = file.streams[s].codec.get();
            if (f > 0 && m_joinMode) {
                // In join mode stream s of a later output reuses the encoder groupSize places
                // back, which traces back to the first group's encoder. This lands on the matching
                // stream only when every earlier output has groupSize streams.
                ost.encoder = run.osts[run.osts.size() - run.groupSize].encoder;
            } else {
                ost.encoder = std::make_shared<TStreamEncoder>();
                ost.encoder->Bind(ost.codec);
            }
            ost.forcedEncoder = file.streams[s].forcedEncoder;
            run.osts.push_back(std::move(ost));
        }
    }
    // Sources are chosen only once every output stream exists, since map n pairs with osts[n].
    ChooseSources(run);

    for (TOutputStream& ost : run.osts) {
        TInputStream& ist = run.ists[ost.sourceIndex];
        // Stream metadata is merged without overwriting keys the output already has, while
        // disposition is replaced outright.
        av_dict_copy(&ost.st->metadata, ist.st->metadata, AV_DICT_DONT_OVERWRITE);
        ost.st->disposition = ist.st->disposition;
        // These raw-sample details come from the decoder context, even for streams that will be
        // copied.
        ost.codec->bits_per_raw_sample = ist.decoder.Context()->bits_per_raw_sample;
        ost.codec->chroma_sample_location = ist.decoder.Context()->chroma_sample_location;
        if (ost.settings->streamCopy)
            SetStreamCopyParameters(run, ost, ist);
        else
            SetEncodingParameters(run, ost, ist);
    }
}

void TCustomFFmpeg::ChooseSources(TranscodeRun& run)
{
    for (size_t n = 0; n < run.osts.size(); ++n) {
        TOutputStream& ost = run.osts[n];
        const AVMediaType type = ost.codec->codec_type;
        // A source planned with the stream wins when no maps are given and its file index and
        // stream count check pass; sync is then the source itself.
        if (m_streamMaps.empty() && ost.settings->sourceFile >= 0 &&
            ost.settings->sourceFile < static_cast<int>(run.files.size()) &&
            ost.settings->sourceStream < run.files[ost.settings->sourceFile].nbStreams) {
            // Chosen when the stream was planned, so that it is the stream the plan was made for.
            ost.sourceIndex = ost.syncIndex = run.files[ost.settings->sourceFile].istIndex + ost.settings->sourceStream;
        } else if (!m_streamMaps.empty()) {
            // With maps, map n feeds osts[n]. Its indices were checked in BuildOutputStreams, but
            // its media type must still match the output's.
            const TStreamMap& map = m_streamMaps[n];
            ost.sourceIndex = run.files[map.fileIndex].istIndex + map.streamIndex;
            const AVMediaType sourceType = run.ists[ost.sourceIndex].st->codecpar->codec_type;
            if (sourceType != type) {
                av_dump_format(ost.file->Context(), ost.fileIndex, ost.file->FileName().c_str(), 1);
                throw FFmpegException(Format("Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)",
                                             map.fileIndex, map.streamIndex, MediaTypeName(sourceType).c_str(), ost.fileIndex,
                                             ost.index, MediaTypeName(type).c_str()));
            }
            // The sync stream comes from the map's own pair of indices and may differ from the
            // source.
            ost.syncIndex = run.files[map.syncFileIndex].istIndex + map.syncStreamIndex;
        } else {
            int best = -1;
            int bestPreference = -1;
            for (size_t j = 0; j < run.ists.size(); ++j) {
                const TInputStream& ist = run.ists[j];
                // The automatic choice skips streams already taken (discard cleared), streams the
                // demuxer discards entirely, and streams of other types.
                if (!ist.discard || ist.st->discard == AVDISCARD_ALL || ist.st->codecpar->codec_type != type)
                    continue;
                // In join mode output f draws only from input f.
                if (m_joinMode && ist.fileIndex != ost.fileIndex)
                    continue;
                const int preference = StreamPreference(m_inputs[ist.fileIndex]->context.get(), ist.st);
                if (preference > bestPreference) {
                    best = static_cast<int>(j);
                    bestPreference = preference;
                }
            }
            // Outside join mode, when every candidate is taken, any stream of the type is reused.
            // The loop does not break, so the last such stream wins.
            if (best < 0 && !m_joinMode) {
                for (size_t j = 0; j < run.ists.size(); ++j) {
                    const TInputStream& ist = run.ists[j];
                    if (ist.st->codecpar->codec_type == type && ist.st->discard != AVDISCARD_ALL)
                        best = static_cast<int>(j);
                }
            }
            if (best < 0) {
                av_dump_format(ost.file->Context(), ost.fileIndex, ost.file->FileName().c_str(), 1);
                throw FFmpegException(Format("Could not find input stream matching output stream #%d.%d (%s)",
                                             ost.fileIndex, ost.index, MediaTypeName(type).c_str()));
            }
            ost.sourceIndex = best;
            ost.syncIndex = best;
        }
        // Clearing discard marks the input as used, which takes it out of the first pass of later
        // automatic choices.
        run.ists[ost.sourceIndex].discard = false;
        ost.active = true;
    }
}

void TCustomFFmpeg::SetStreamCopyParameters(TranscodeRun& run, TOutputStream& ost, TInputStream& ist)
{
    const AVCodecParameters* in = ist.st->codecpar;
    AVCodecParameters* out = ost.st->codecpar;
    // Extradata plus the library's padding must fit in an int. The sum is formed in 64 bits so
    // that it cannot overflow itself.
    if (static_cast<uint64_t>(in->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE > INT_MAX)
        throw FFmpegException("icodec.extradata_size is invalid (too large)");
    // The requested tag is read from the encoder settings, which the parameter copy into the
    // stream's codecpar does not touch.
    const uint32_t requestedTag = ost.codec->codec_tag;
    if (avcodec_parameters_copy(out, in) < 0)
        throw FFmpegException("av_mallocz fail");

    // Keep the source's tag only where the output format accepts it for this codec.
    const AVOutputFormat* format = ost.file->Context()->oformat;
    uint32_t tag = requestedTag;
    if (!tag) {
        unsigned int mappedTag = 0;
        // With no requested tag, the source tag is kept when the format has no tag table, when the
        // table maps the tag back to the same codec, or when the table has no tag for the codec.
        // Otherwise the tag stays 0.
        if (!format->codec_tag || av_codec_get_id(format->codec_tag, in->codec_tag) == in->codec_id ||
            !av_codec_get_tag2(format->codec_tag, in->codec_id, &mappedTag))
            tag = in->codec_tag;
    }
    out->codec_tag = tag;
    // A copied stream keeps the input's time base, since its packet times are not rescaled by an
    // encoder.
    ost.st->time_base = ist.st->time_base;
    CopySideData(*ist.st, *ost.st);

    switch (in->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // Copied video is never decoded, so any per-frame hook or preview is refused.
        if (OnCustomHook)
            throw FFmpegException("-vcodec copy and CustomHook are incompatible (frames are not decoded)");
        if (!m_frameHooks.Empty())
            throw FFmpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
        if (PreviewFlags())
            throw FFmpegException("-vcodec copy and PostHooks are incompatible (frames are not decoded)");
        // A sample aspect ratio set on the output codec wins; otherwise the input's is used. The
        // result is written to both codecpar and the stream.
        out->sample_aspect_ratio = ost.st->sample_aspect_ratio = ost.codec->sample_aspect_ratio.num
                                                                     ? ost.codec->sample_aspect_ratio
                                                                     : in->sample_aspect_ratio;
        break;
    case AVMEDIA_TYPE_AUDIO:
        // 256 is the unchanged volume. Any other value needs decoded sound and is refused for
        // copied audio.
        if (m_opt.audioVolume != 256)
            throw FFmpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
        // MP3 with a block_align of 1, and AC-3 of any block_align, get block_align 0 in the
        // output.
        if ((in->block_align == 1 && in->codec_id == AV_CODEC_ID_MP3) || in->codec_id == AV_CODEC_ID_AC3)
            out->block_align = 0;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        break;
    default:
        throw FFmpegException("invalid codec_type of output stream");
    }
    run.output.InitBitstreamFilters(ost);
}

void TCustomFFmpeg::SetEncodingParameters(TranscodeRun& run, TOutputStream& ost, TInputStream& ist)
{
    AVCodecContext* encoder = ost.codec;
    const AVCodecContext* decoder = ist.decoder.Context();
    switch (encoder->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        ost.audio.Init(encoder, m_opt, TJobLog(this));
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        break;
    case AVMEDIA_TYPE_VIDEO: {
        // A video encoder must have a pixel format by this point.
        if (encoder->pix_fmt == AV_PIX_FMT_NONE)
            throw FFmpegException("Video pixel format is unknown, stream cannot be encoded");
        if (m_usingFilters)
            m_lastError.clear();
        // The picture pipeline is built for the picture as it will be shown: the decoder's shape
        // after the input's display turn.
        const TPictureShape shown = TPictureShape::Of(*decoder).Turned(ist.displayTurn);
        // On failure the pipeline's filter error becomes both m_lastError and the exception text,
        // with a generic message when it is empty.
        if (!ost.picture.Init(shown, encoder, m_opt, ScalerFlags(), m_usingFilters, TJobLog(this))) {
            m_lastError = ost.picture.FilterError();
            throw FFmpegException(m_lastError.empty() ? std::string("Error opening filters!")
                                                      : "Error opening filters: " + m_lastError);
        }
        break;
    }
    default:
        throw FFmpegException("invalid codec_type of output stream");
    }
    // Marking both sides here is what makes OpenDecoders and OpenEncoders act on this pair; copied
    // streams never reach this line.
    ist.decodingNeeded = true;
    ost.encodingNeeded = true;
    OpenTwoPassLog(run, ost);
}

void TCustomFFmpeg::OpenTwoPassLog(TranscodeRun& run, TOutputStream& ost)
{
    AVCodecContext* encoder = ost.codec;
    // Only streams with the pass-1 or pass-2 flag get a log.
    if (!(encoder->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)))
        return;
    // The position is the stream's index in run.osts, taken from its address, so ost must be an
    // element of that vector.
    const int position = static_cast<int>(&ost - run.osts.data());
    if (m_joinMode && position >= run.groupSize)
        return;  // the first group's encoder keeps the statistics of the whole joined output
    // Example: with no name set, position 3 gives ffmpeg2pass-3.log. The name is cut to at most
    // 1023 characters.
    std::string name = (m_opt.passLogFileName.empty() ? std::string("ffmpeg2pass") : m_opt.passLogFileName) + "-" +
                       std::to_string(position) + ".log";
    name.resize(std::min<size_t>(name.size(), 1023));
    // When pass 1 is set, a log is written even if pass 2 is set too; pass 2 alone reads the whole
    // file into the encoder.
    if (encoder->flags & AV_CODEC_FLAG_PASS1) {
        std::string problem;
        std::FILE* log = OpenRunLog(name, problem);
        if (!log)
            throw FFmpegException("Cannot write log file " + name + " for pass-1 encoding" +
                                  (problem.empty() ? std::string() : ": " + problem));
        ost.encoder->UsePassOneLog(log);
    } else {
        WholeFile log = ReadWholeFile(name);
        // A result of -12 gets its own allocation message, and any other negative result a read
        // message.
        if (log.result == -12)
            throw FFmpegException("Could not allocate file buffer: Error reading log file \"" + name +
                                  "\" for pass-2 encoding");
        if (log.result < 0)
            throw FFmpegException("Cannot read file: Error reading log file \"" + name + "\" for pass-2 encoding");
        ost.encoder->UsePassTwoLog(std::move(log.data));
    }
}

void TCustomFFmpeg::OpenEncoders(TranscodeRun& run)
{
    // In join mode only the first group is opened, since every later group shares its encoders.
    const size_t count = m_joinMode ? run.groupSize : run.osts.size();
    for (size_t n = 0; n < count; ++n) {
        TOutputStream& ost = run.osts[n];
        if (!ost.encodingNeeded)
            continue;
        // The engine's AMR-NB path opens its own adapter and skips the library's encoder lookup.
        if (ost.settings->engineAmrNb) {
            OpenEngineAmrNb(ost);
            continue;
        }
        const AVCodec* encoder = ost.forcedEncoder ? ost.forcedEncoder : avcodec_find_encoder(ost.codec->codec_id);
        const std::string typeName = MediaTypeName(ost.codec->codec_type);
        const char* type = typeName.c_str();
        if (!encoder) {
            // The mapping is printed before the exception, so the log shows the streams involved.
            PrintStreamMapping(run);
            const std::string message = Format("Encoder (codec id %d) not found for output stream #%d.%d (%s)",
                                               ost.codec->codec_id, ost.fileIndex, ost.index, type);
            throw FFmpegException(message);  // logged once, where the run records it
        }
        // A subtitle encoder first gets its source decoder opened, so that the decoder's header
        // can be copied.
        if (ost.codec->codec_type == AVMEDIA_TYPE_SUBTITLE)
            PrepareSubtitleEncoder(run, ost);
        LimitPacketSizeForContainer(ost);
        if (m_joinMode)
            ost.savedCodecId = ost.codec->codec_id;
        // The library's reason goes into the one message that reports the failure.
        TLibraryErrorCapture reason;
        // The thread count must be set before the open, which starts the codec threads.
        ApplyCodecThreadCount(ost.codec);
        if (const int result = ost.encoder->Open(encoder); result < 0) {
            // A subtitle encoder that fails to open is given up unless exitOnError is set. Its
            // stream still takes the context's parameters, then stays empty while the other
            // streams go on.
            if (ost.codec->codec_type == AVMEDIA_TYPE_SUBTITLE && !m_opt.exitOnError) {
                // The pictures and the sound go on without the subtitles.
                LogF(llWarning, "Subtitles of output stream #%d.%d are left out: %s cannot start (%s)", ost.fileIndex,
                     ost.index, encoder->name,
                     reason.Text().empty() ? ErrorCodeText(result).c_str() : reason.Text().c_str());
                ost.subtitlesGivenUp = true;
                avcodec_parameters_from_context(ost.st->codecpar, ost.codec);
                continue;
            }
            PrintStreamMapping(run);
            // The captured library text is preferred; without it, the encoder name and the error
            // code's text are used.
            throw FFmpegException(EncoderOpenFailure(ost, reason.Text().empty() ? encoder->name + std::string(": ") +
                                                                                   ErrorCodeText(result)
                                                                             : reason.Text()));
        }
        reason.Release();
        // The extradata size counts toward the header bytes the reporter shows.
        run.reporter.AddHeaderBytes(ost.codec->extradata_size);
        // Parameters, time base and frame rate are taken from the context only after the open,
        // which is where extradata is produced.
        avcodec_parameters_from_context(ost.st->codecpar, ost.codec);
        ost.st->time_base = ost.codec->time_base;
        ost.st->avg_frame_rate = ost.codec->framerate;
        run.output.InitBitstreamFilters(ost);
    }
}

// Text subtitle encoders need the style header that their decoder makes when it opens.
// The RealMedia muxer refuses packets above 64 kB, which a key frame of a large picture easily
// exceeds. Without a buffer size of its own, the video encoder gets a 60 kB rate-control buffer,
// so that no frame can be larger.
void TCustomFFmpeg::LimitPacketSizeForContainer(TOutputStream& ost)
{
    // 60 * 1024 * 8 = 491520 bits.
    constexpr int kRmBufferBits = 60 * 1024 * 8;
    constexpr int64_t kRmMaxRate = 4'000'000;
    AVCodecContext* codec = ost.codec;
    // Only a video stream with no buffer size of its own, written to the rm format, is changed.
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO || codec->rc_buffer_size != 0 ||
        std::string_view(m_outputs[ost.fileIndex]->Context()->oformat->name) != "rm")
        return;
    codec->rc_buffer_size = kRmBufferBits;
    // The maximum rate is at least 4000000 bits per second, or the bit rate if that is higher: a
    // bit_rate of 5000000 gives 5000000.
    codec->rc_max_rate = std::max<int64_t>(codec->bit_rate, kRmMaxRate);
    // The buffer starts three quarters full: 491520 * 3 / 4 = 368640 bits.
    codec->rc_initial_buffer_occupancy = kRmBufferBits * 3 / 4;
    LogF(llInfo, "Video rate-control buffer of output stream #%d.%d limited to %d bits for the rm muxer",
         ost.fileIndex, ost.index, kRmBufferBits);
}

void TCustomFFmpeg::PrepareSubtitleEncoder(TranscodeRun& run, TOutputStream& ost)
{
    TInputStream& ist = run.ists[ost.sourceIndex];
    // Opening the decoder here makes its subtitle_header available. OpenDecoder returns at once if
    // the decoder is already open.
    OpenDecoder(run, ist);
    const AVCodecContext* decoder = ist.decoder.Context();
    // A header already set on the encoder is kept.
    if (decoder->subtitle_header && !ost.codec->subtitle_header) {
        // The extra byte is zeroed by av_mallocz, so the copied header ends with a NUL.
        ost.codec->subtitle_header = static_cast<uint8_t*>(av_mallocz(decoder->subtitle_header_size + 1));
        if (!ost.codec->subtitle_header)
            throw FFmpegException("av_mallocz fail");
        std::memcpy(ost.codec->subtitle_header, decoder->subtitle_header, decoder->subtitle_header_size);
        ost.codec->subtitle_header_size = decoder->subtitle_header_size;
    }
}

void TCustomFFmpeg::OpenEngineAmrNb(TOutputStream& ost)
{
    AVCodecContext* codec = ost.codec;
    // A failed start is reported in the same form as a library encoder failure.
    if (!ost.encoder->OpenAmrNb())
        throw FFmpegException(EncoderOpenFailure(ost, "libopencore_amrnb: the AMR-NB encoder did not start"));
    avcodec_parameters_from_context(ost.st->codecpar, codec);
    ost.st->time_base = codec->time_base;
}

void TCustomFFmpeg::OpenDecoders(TranscodeRun& run)
{
    // Only streams marked in SetEncodingParameters are opened here. Subtitle decoders may already
    // be open from PrepareSubtitleEncoder.
    for (TInputStream& ist : run.ists)
        if (ist.decodingNeeded)
            OpenDecoder(run, ist);
}

void TCustomFFmpeg::OpenDecoder(TranscodeRun& run, TInputStream& ist)
{
    // Returns at once if the decoder is already open, so opening it twice is harmless.
    if (ist.decoder.IsOpen())
        return;
    AVCodecContext* context = ist.decoder.Context();
    const AVCodec* decoder = ist.decoder.Find();
    const std::string typeName = MediaTypeName(context->codec_type);
    const char* type = typeName.c_str();
    if (!decoder) {
        PrintStreamMapping(run);
        throw FFmpegException(Format("Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                     context->codec_id, ist.fileIndex, ist.index, type));
    }
    ApplyCodecThreadCount(context);
    if (ist.decoder.Open(decoder) < 0) {
        PrintStreamMapping(run);
        throw FFmpegException(
            Format("Error while opening decoder for input stream #%d.%d (%s)", ist.fileIndex, ist.index, type));
    }
}

// Codec threads are started by the open, from this worker: they share its priority.
void TCustomFFmpeg::ApplyCodecThreadCount(AVCodecContext* codec) const
{
    // A negative count leaves the codec's own thread_count; 0 and above are applied.
    if (const int count = m_codecThreadCount; count >= 0)
        codec->thread_count = count;
}

void TCustomFFmpeg::InitInputPts(TranscodeRun& run)
{
    for (TInputStream& ist : run.ists) {
        const AVRational rate = ist.st->avg_frame_rate;
        // The starting pts is minus the decoder delay in microseconds: a video_delay of 2 at 25
        // fps gives -2 * 1000000 / 25 = -80000. Streams without an average rate start at 0.
        ist.pts = rate.num ? -llrint(ist.st->codecpar->video_delay * 1000000.0 / av_q2d(rate)) : 0;
        ist.nextPts = AV_NOPTS_VALUE;
        ist.isStart = true;
    }
}

void TCustomFFmpeg::ApplyMetadataMaps(TranscodeRun& run)
{
    for (const TMetaDataMap& map : m_metaDataMaps) {
        // Both indices are checked before use. A bad one prints the mapping and stops setup.
        if (map.outFile < 0 || map.outFile >= static_cast<int>(m_outputs.size())) {
            PrintStreamMapping(run);
            throw FFmpegException(Format("Invalid output file index %d map_meta_data(%d,%d)", map.outFile,
                                         map.outFile, map.inFile));
        }
        if (map.inFile < 0 || map.inFile >= static_cast<int>(m_inputs.size())) {
            PrintStreamMapping(run);
            throw FFmpegException(Format("Invalid input file index %d map_meta_data(%d,%d)", map.inFile,
                                         map.outFile, map.inFile));
        }
        // File-level metadata is merged without overwriting keys the output already has.
        av_dict_copy(&m_outputs[map.outFile]->Context()->metadata, m_inputs[map.inFile]->context->metadata,
                     AV_DICT_DONT_OVERWRITE);
    }
}

void TCustomFFmpeg::CopyChapters(TranscodeRun& run)
{
    for (size_t f = 0; f < m_inputs.size(); ++f) {
        AVFormatContext* input = m_inputs[f]->context.get();
        for (const auto& output : m_outputs) {
            AVFormatContext* context = output->Context();
            for (unsigned c = 0; c < input->nb_chapters; ++c) {
                const AVChapter* chapter = input->chapters[c];
                // The offset is the global start minus the input's offset, in the chapter's time
                // base, so that the start time becomes 0 in the output.
                const int64_t offset =
                    av_rescale_q(m_opt.startTime - run.inputs.Offset(static_cast<int>(f)), AV_TIME_BASE_Q, chapter->time_base);
                // With no recording time there is no limit; otherwise the limit is the recording
                // time in the chapter's time base.
                const int64_t limit = m_opt.recordingTime == kNoRecordingTime
                                          ? INT64_MAX
                                          : av_rescale_q(m_opt.recordingTime, AV_TIME_BASE_Q, chapter->time_base);
                // A chapter that ends before the offset is skipped.
                if (chapter->end < offset)
                    continue;
                // The first chapter starting past the window ends the scan of this input for this
                // output, so later chapters are assumed to come in start order.
                if (limit != INT64_MAX && chapter->start > limit + offset)
                    break;
                // Example in a 1/1000 time base: with offset 5000 and limit 10000, a chapter from
                // 3000 to 9000 becomes 0 to 4000.
                const int64_t start = std::max<int64_t>(0, chapter->start - offset);
                const int64_t end = std::min(limit, chapter->end - offset);
                // The array grows by one per copied chapter, and nb_chapters rises only once the
                // copy is stored.
                AVChapter** grown = static_cast<AVChapter**>(
                    av_realloc_array(context->chapters, context->nb_chapters + 1, sizeof(AVChapter*)));
                if (!grown)
                    throw FFmpegException("av_realloc fail");
                context->chapters = grown;
                AVChapter* copy = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
                if (!copy)
                    throw FFmpegException("av_mallocz fail");
                copy->id = chapter->id;
                copy->time_base = chapter->time_base;
                copy->start = start;
                copy->end = end;
                av_dict_copy(&copy->metadata, chapter->metadata, 0);
                context->chapters[context->nb_chapters++] = copy;
            }
        }
    }
}

void TCustomFFmpeg::WriteHeaders(TranscodeRun& run)
{
    // WriteHeaders returns the index of the output that refused its header, or a negative value
    // when every header was written.
    if (const int refused = run.output.WriteHeaders(); refused >= 0) {
        PrintStreamMapping(run);
        // Logged once, where the run records it.
        throw FFmpegException(
            Format("Could not write header for output file #%d (incorrect codec parameters ?)", refused));
    }
}

void TCustomFFmpeg::PrintStreamMapping(TranscodeRun& run)
{
    // Join mode writes one output, so only output 0 is dumped and every stream is shown under file
    // #0.
    const size_t count = m_joinMode ? 1 : m_outputs.size();
    for (size_t f = 0; f < count; ++f)
        av_dump_format(m_outputs[f]->Context(), static_cast<int>(f), m_outputs[f]->FileName().c_str(), 1);
    // With negative verbosity, only the format dumps are printed.
    if (m_opt.verbose < 0)
        return;
    Log(llVerbose, "Stream mapping:");
    for (const TOutputStream& ost : run.osts) {
        const TInputStream& source = run.ists[ost.sourceIndex];
        std::string line = Format("  Stream #%d.%d -> #%d.%d (%s)", source.fileIndex, source.index,
                                  m_joinMode ? 0 : ost.fileIndex, ost.index, MediaTypeName(ost.codec->codec_type).c_str());
        // Sync is shown only when it differs from the source.
        if (ost.syncIndex != ost.sourceIndex) {
            const TInputStream& sync = run.ists[ost.syncIndex];
            line += Format(" [sync #%d.%d (%s)]", sync.fileIndex, sync.index,
                           MediaTypeName(sync.st->codecpar->codec_type).c_str());
        }
        Log(llVerbose, line);
    }
}

}  // namespace vantrel
