// The video path: deinterlacing decoded pictures, frame-rate synchronisation, cropping and
// rescaling (by the scaler, or by a filter graph when the user gave filters), and encoding.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "base/MainThread.h"
#include "media/FFUtils.h"
#include "engine/TranscodeRun.h"
#include "engine/VideoSync.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <mutex>

namespace vantrel {
namespace {

constexpr AVRational kMicroseconds{1, 1000000};

std::string BufferSourceArgs(int width, int height, int format, AVRational sampleAspect)
{
    if (!sampleAspect.num || !sampleAspect.den)
        sampleAspect = {1, 1};
    return Format("video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=%d/%d", width, height, format,
                  sampleAspect.num, sampleAspect.den);
}

// Creates source and sink in an empty graph for pictures of `input`'s size and format; the
// caller links what lies between.
bool CreateEnds(VideoFilterGraph& filters, const TPictureShape& input, AVPixelFormat sinkFormat)
{
    filters.graph.reset(avfilter_graph_alloc());
    if (!filters.graph)
        return false;
    filters.width = input.width;
    filters.height = input.height;
    filters.format = input.format;
    const std::string sourceArgs = BufferSourceArgs(input.width, input.height, input.format, input.sampleAspect);
    if (avfilter_graph_create_filter(&filters.source, avfilter_get_by_name("buffer"), "src", sourceArgs.c_str(),
                                     nullptr, filters.graph.get()) < 0)
        return false;
    if (avfilter_graph_create_filter(&filters.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     filters.graph.get()) < 0)
        return false;
    if (sinkFormat != AV_PIX_FMT_NONE) {
        const AVPixelFormat formats[] = {sinkFormat, AV_PIX_FMT_NONE};
        if (av_opt_set_int_list(filters.sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
            return false;
    }
    return true;
}

// Adds a filter after `last` and returns it, or null.
AVFilterContext* Append(AVFilterGraph* graph, AVFilterContext* last, const char* filter, const char* name,
                        const std::string& args)
{
    AVFilterContext* context = nullptr;
    if (avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name, args.c_str(), nullptr, graph) < 0)
        return nullptr;
    if (avfilter_link(last, 0, context, 0) < 0)
        return nullptr;
    return context;
}

}  // namespace

TPictureShape TPictureShape::Of(const AVCodecContext& decoder)
{
    return {decoder.width, decoder.height, decoder.pix_fmt, decoder.sample_aspect_ratio};
}

TPictureShape TPictureShape::Of(const AVFrame& picture)
{
    return {picture.width, picture.height, picture.format, picture.sample_aspect_ratio};
}

bool TCustomFFmpeg::ConfigureFilters(TInputStream& ist, TOutputStream& ost, const AVFrame* picture)
{
    // Made again for a picture of another size or format, the graph ends at the size the
    // encoder was opened with.
    const TPictureShape input = picture ? TPictureShape::Of(*picture) : TPictureShape::Of(*ist.decoder);
    AVCodecContext* encoder = ost.codec;
    VideoFilterGraph& filters = ost.filters;
    if (!CreateEnds(filters, input, encoder->pix_fmt))
        return false;
    AVFilterGraph* graph = filters.graph.get();
    AVFilterContext* last = filters.source;
    const int croppedWidth = input.width - m_opt.frameLeftBand - m_opt.frameRightBand;
    const int croppedHeight = input.height - m_opt.frameTopBand - m_opt.frameBottomBand;
    if (ost.videoCrop) {
        last = Append(graph, last, "crop", "crop",
                      Format("w=%d:h=%d:x=%d:y=%d", croppedWidth, croppedHeight, m_opt.frameLeftBand, m_opt.frameTopBand));
        if (!last)
            return false;
    }
    if (encoder->width != croppedWidth || encoder->height != croppedHeight) {
        last = Append(graph, last, "scale", "scale",
                      Format("%d:%d:sws_flags=%d", encoder->width, encoder->height, ScalerFlags()));
        if (!last)
            return false;
    }
    const std::string scalerOptions = Format("flags=0x%X", ScalerFlags());
    av_opt_set(graph, "scale_sws_opts", scalerOptions.c_str(), 0);

    if (!m_opt.videoFilters.empty()) {
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        if (!outputs || !inputs) {
            avfilter_inout_free(&outputs);
            avfilter_inout_free(&inputs);
            return false;
        }
        outputs->name = av_strdup("in");
        outputs->filter_ctx = last;
        outputs->pad_idx = 0;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = filters.sink;
        inputs->pad_idx = 0;
        const int result = avfilter_graph_parse_ptr(graph, m_opt.videoFilters.c_str(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        if (result < 0) {
            m_lastError = ErrorText(m_opt.videoFilters, result);
            return false;
        }
    } else if (avfilter_link(last, 0, filters.sink, 0) < 0) {
        return false;
    }
    if (avfilter_graph_config(graph, nullptr) < 0)
        return false;
    if (picture)
        return encoder->width == av_buffersink_get_w(filters.sink) &&
               encoder->height == av_buffersink_get_h(filters.sink);
    encoder->width = av_buffersink_get_w(filters.sink);
    encoder->height = av_buffersink_get_h(filters.sink);
    return true;
}

void TCustomFFmpeg::SetUpDeinterlacer(TInputStream& ist, const AVFrame& picture)
{
    VideoFilterGraph& filters = ist.deinterlacer;
    // The classic (-1 4 2 4 -1) field filter works on one picture at a time, so every
    // picture comes out at once; kernel deinterlacing is the fall-back.
    const bool havePostProcessing = avfilter_get_by_name("pp") != nullptr;
    if (!CreateEnds(filters, TPictureShape::Of(picture), AV_PIX_FMT_NONE) ||
        !Append(filters.graph.get(), filters.source, havePostProcessing ? "pp" : "kerndeint", "deinterlace",
                havePostProcessing ? "fd" : "") ||
        avfilter_link(filters.graph->filters[filters.graph->nb_filters - 1], 0, filters.sink, 0) < 0 ||
        avfilter_graph_config(filters.graph.get(), nullptr) < 0) {
        filters = {};
    }
}

void TCustomFFmpeg::PreprocessPicture(TInputStream& ist, AVFramePtr& picture)
{
    ++m_frameCounter;
    if (m_opt.doDeinterlace) {
        if (!ist.deinterlacer.graph || !ist.deinterlacer.MadeFor(*picture))
            SetUpDeinterlacer(ist, *picture);
        AVFramePtr deinterlaced = MakeFrame();
        if (!ist.deinterlacer.graph ||
            av_buffersrc_add_frame_flags(ist.deinterlacer.source, picture.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0 ||
            av_buffersink_get_frame(ist.deinterlacer.sink, deinterlaced.get()) < 0)
            Log(llError, "Deinterlacing failed.");
        else
            picture = std::move(deinterlaced);
    }
    if (!OnCustomHook && m_frameHooks.Empty())
        return;
    // Hooks draw into the picture: give them one of their own.
    if (av_frame_make_writable(picture.get()) < 0) {
        Log(llError, "hook buf malloc error.");
        return;
    }
    if (OnCustomHook)
        RunCustomHook(ist, *picture);
    else
        m_frameHooks.Process(picture.get(), ist.pts);
}

void TCustomFFmpeg::RunCustomHook(const TInputStream& ist, AVFrame& picture)
{
    bool stop = false;
    if (!m_hookConversion.ToRGB(picture)) {
        Log(llError, "Cannot initialize the toRGB conversion context");
        stop = true;
    } else {
        bool update = true;
        try {
            OnCustomHook(this, m_hookConversion.Bitmap(), stop, update, ist.pts, m_frameCounter);
        } catch (const std::exception& e) {
            Log(llError, std::string("Error occurs OnCustomHook: ") + e.what());
            update = false;
        } catch (...) {
            Log(llError, "Error occurs OnCustomHook: unknown exception");
            update = false;
        }
        if (update && !m_hookConversion.FromRGB(picture)) {
            Log(llError, "Cannot initialize the fromRGB conversion context");
            stop = true;
        }
    }
    if (stop) {
        // Later pictures pass untouched.
        OnCustomHook = nullptr;
        m_frameHooks.Release();
    }
}

namespace {

std::mutex& PreviewLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

void TCustomFFmpeg::SetPreviewFlags(uint8_t flags)
{
    std::unique_ptr<TPreviewer> closing;
    {
        auto lock = LockServingMainThread(PreviewLock());
        if ((m_previewFlags & kPreviewWindow) && !(flags & kPreviewWindow))
            closing = std::move(m_previewer);
        m_previewFlags = flags;
    }
    // The window closes in the main thread; the lock is not held meanwhile.
    closing.reset();
}

void TCustomFFmpeg::ClosePreviewWindow()
{
    std::unique_ptr<TPreviewer> closing;
    {
        auto lock = LockServingMainThread(PreviewLock());
        closing = std::move(m_previewer);
    }
}

uint8_t TCustomFFmpeg::PreviewFlags() const
{
    auto lock = LockServingMainThread(PreviewLock());
    return m_previewFlags;
}

void TCustomFFmpeg::RunPreview(const AVFrame& picture, int64_t pts)
{
    auto lock = LockServingMainThread(PreviewLock());
    if (!m_previewFlags)
        return;
    const int64_t now = Now();
    if (now - m_lastPreview <= m_previewInterval)
        return;
    m_lastPreview = now;
    const bool converted = m_previewConversion.ToRGB(picture);
    if (!converted)
        Log(llError, "Cannot initialize the toRGB conversion context");
    if ((m_previewFlags & kPreviewBitmap) && OnPreviewBitmap) {
        if (converted)
            OnPreviewBitmap(this, m_previewConversion.Bitmap(), pts, m_frameCounter);
        else
            m_previewFlags &= ~kPreviewBitmap;
    } else if (m_previewFlags & kPreviewWindow) {
        if (!m_previewer)
            m_previewer = std::make_unique<TPreviewer>();
        if (!converted || !m_previewer->Show(m_previewConversion.Bitmap(), m_frameCounter, pts)) {
            m_previewFlags &= ~kPreviewWindow;
            std::unique_ptr<TPreviewer> closing = std::move(m_previewer);
            lock.unlock();
        }
    }
}

// Crops and rescales without a filter graph; returns the picture to encode, or null when the
// picture is dropped.
AVFrame* TCustomFFmpeg::ScalePicture(TOutputStream& ost, TInputStream& ist, AVFrame* picture)
{
    const int inputWidth = picture->width, inputHeight = picture->height;
    const auto inputFormat = static_cast<AVPixelFormat>(picture->format);
    if (inputHeight - ost.topBand - ost.bottomBand != ost.resampleHeight ||
        inputWidth - ost.leftBand - ost.rightBand != ost.resampleWidth || inputFormat != ost.resamplePixFmt) {
        const char* formatName = av_get_pix_fmt_name(inputFormat);
        LogF(llQuiet, "Input Stream #%d.%d frame size changed to %dx%d, %s", ist.fileIndex, ist.index, inputWidth,
             inputHeight, formatName ? formatName : "none");
        if (!ost.videoResample)
            throw FFmpegException("Assertion failed: a changed input size needs the scaler");
        // Keep the crop proportional to the new size; planes want even bands.
        auto scaled = [](int size, int band, int initialSize) {
            return initialSize ? (size * band / initialSize) & ~1 : band;
        };
        ost.topBand = scaled(inputHeight, ost.initialTopBand, ost.initialInputHeight);
        ost.bottomBand = scaled(inputHeight, ost.initialBottomBand, ost.initialInputHeight);
        ost.leftBand = scaled(inputWidth, ost.initialLeftBand, ost.initialInputWidth);
        ost.rightBand = scaled(inputWidth, ost.initialRightBand, ost.initialInputWidth);
        ost.resampleHeight = inputHeight - ost.topBand - ost.bottomBand;
        ost.resampleWidth = inputWidth - ost.leftBand - ost.rightBand;
        ost.resamplePixFmt = inputFormat;
        ost.scaler.reset(sws_getContext(ost.resampleWidth, ost.resampleHeight, inputFormat, ost.codec->width,
                                        ost.codec->height, ost.codec->pix_fmt, ScalerFlags(), nullptr, nullptr,
                                        nullptr));
        if (!ost.scaler)
            throw FFmpegException("Cannot get resampling context");
    }
    if (!ost.videoResample)
        return picture;

    // Cropping is a matter of plane pointers.
    const uint8_t* planes[4] = {};
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(inputFormat);
    for (int p = 0; p < 4 && picture->data[p]; ++p) {
        const bool chroma = p == 1 || p == 2;
        const int shiftX = chroma ? descriptor->log2_chroma_w : 0;
        const int shiftY = chroma ? descriptor->log2_chroma_h : 0;
        const int bytesPerPixel = descriptor->comp[0].step > 0 && !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR)
                                      ? descriptor->comp[0].step
                                      : 1;
        planes[p] = picture->data[p] + (ost.topBand >> shiftY) * picture->linesize[p] +
                    (ost.leftBand >> shiftX) * bytesPerPixel;
    }
    if (av_frame_make_writable(ost.scaledPicture.get()) < 0)
        throw FFmpegException("Cannot allocate temp picture, check pix fmt");
    sws_scale(ost.scaler.get(), planes, picture->linesize, 0, ost.resampleHeight, ost.scaledPicture->data,
              ost.scaledPicture->linesize);
    av_frame_copy_props(ost.scaledPicture.get(), picture);
    return ost.scaledPicture.get();
}

void TCustomFFmpeg::DoVideoOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist, AVFrame* picture)
{
    AVCodecContext* encoder = ost.codec;
    const TInputStream& sync = run.ists[ost.syncIndex];
    const double syncIpts = (sync.pts - m_opt.startTime) / 1000000.0 / av_q2d(encoder->time_base);
    const bool variableRate = (ost.file->Context()->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    const VideoSyncDecision decision = DecideVideoSync(m_opt.videoSyncMethod, variableRate, syncIpts, ost.syncOpts);
    ost.syncOpts = decision.syncOpts;
    int copies = decision.copies;
    if (m_opt.videoSyncMethod != 0) {
        if (copies == 0) {
            run.reporter.CountDropped();
            if (m_opt.verbose > 2)
                Log(llVerbose, "*** drop!");
        } else if (copies > 1) {
            run.reporter.CountDuplicated(copies - 1);
            if (m_opt.verbose > 2)
                LogF(llVerbose, "*** %d dup!", copies - 1);
        }
    }
    copies = std::min(copies, m_opt.maxFrames[AVMEDIA_TYPE_VIDEO] - ost.frameNumber);
    if (copies <= 0)
        return;

    AVFrame* final = m_usingFilters ? picture : ScalePicture(ost, ist, picture);
    AVFramePtr toEncode = MakeFrame();
    for (int n = 0; n < copies && !m_stopRequested; ++n) {
        av_frame_unref(toEncode.get());
        if (av_frame_ref(toEncode.get(), final) < 0)
            throw FFmpegException("Video encoding failed");
        toEncode->pts = ost.syncOpts;
        toEncode->interlaced_frame = picture->interlaced_frame;
        if (encoder->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
            toEncode->top_field_first = m_opt.topFieldFirst == -1 ? picture->top_field_first : m_opt.topFieldFirst;
        if (m_opt.sameQuality)
            toEncode->quality = static_cast<int>(ist.quality);
        if (!m_opt.meThreshold)
            toEncode->pict_type = AV_PICTURE_TYPE_NONE;
        toEncode->sample_aspect_ratio = encoder->sample_aspect_ratio;
        EncodeFrame(run, ost, toEncode.get());
        RunPreview(*toEncode, av_rescale_q(ost.syncOpts, encoder->time_base, AV_TIME_BASE_Q));
        ++ost.syncOpts;
        ++ost.frameNumber;
    }
}

void TCustomFFmpeg::WriteVideoStatistics(TranscodeRun& run, TOutputStream& ost, const AVPacket& packet)
{
    if (!m_vstatsFile) {
        std::string problem;
        m_vstatsFile = OpenRunLog(m_opt.vstatsFileName, problem);
        if (!m_vstatsFile)
            throw FFmpegException("fopen fail: " + m_opt.vstatsFileName +
                                  (problem.empty() ? std::string() : ": " + problem));
    }
    std::FILE* file = m_vstatsFile;
    const AVCodecContext* encoder = ost.codec;
    std::fprintf(file, "frame= %5d q= %2.1f ", ost.frameNumber, ost.encoder.Quality() / FF_QP2LAMBDA);
    std::fprintf(file, "f_size= %6d ", packet.size);
    double ti1 = ost.syncOpts * av_q2d(encoder->time_base);
    if (ti1 < 0.01)
        ti1 = 0.01;
    const double bitrate = packet.size * 8 / av_q2d(encoder->time_base) / 1000.0;
    const int64_t videoSize = run.reporter.VideoBytes();
    const double averageBitrate = videoSize * 8 / ti1 / 1000.0;
    std::fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", videoSize / 1024.0,
                 ti1, bitrate, averageBitrate);
    std::fprintf(file, "type= %c\n", av_get_picture_type_char(ost.encoder.PictureType()));
}

}  // namespace vantrel
