// Decoded pictures on their way to the encoder: deinterlacing, cropping, scaling and filters.
#include "engine/PicturePipeline.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/FFmpegException.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <string_view>

namespace vantrel {
namespace {

// The scaler's failure, with the sizes and formats it was asked to join: the stage that failed
// is the picture scaling.
std::string ScalerFailure(int width, int height, AVPixelFormat format, const AVCodecContext& encoder)
{
    // av_get_pix_fmt_name gives null for an unknown format, which is printed as "none".
    const char* from = av_get_pix_fmt_name(format);
    const char* to = av_get_pix_fmt_name(encoder.pix_fmt);
    return Format("Cannot get resampling context: the pictures cannot be scaled from %dx%d (%s) to %dx%d (%s)", width,
                  height, from ? from : "none", encoder.width, encoder.height, to ? to : "none");
}

std::string BufferSourceArgs(int width, int height, int format, AVRational sampleAspect)
{
    // A sample aspect with a zero part counts as square. For 1920x1080, format 0 and aspect 0/1,
    // the text is "video_size=1920x1080:pix_fmt=0:time_base=1/1000000:pixel_aspect=1/1". The fixed
    // time base means the pts handed to the source are in microseconds.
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
    // The size and format stored here describe the pictures this graph was built for.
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
    // With AV_PIX_FMT_NONE the sink takes any format. Otherwise the sink is limited to the one
    // format, in a list that the library expects to end with AV_PIX_FMT_NONE.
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
    // Output pad 0 of `last` feeds input pad 0 of the new filter.
    if (avfilter_link(last, 0, context, 0) < 0)
        return nullptr;
    return context;
}

struct AVFilterInOutDeleter {
    void operator()(AVFilterInOut* p) const { avfilter_inout_free(&p); }
};
using AVFilterInOutPtr = std::unique_ptr<AVFilterInOut, AVFilterInOutDeleter>;

// Links the filters of `description` between `last` and `sink`; the library's result.
int LinkChain(AVFilterGraph* graph, AVFilterContext* last, AVFilterContext* sink, const std::string& description)
{
    AVFilterInOutPtr outputs(avfilter_inout_alloc());
    AVFilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return AVERROR(ENOMEM);
    // The description's first open input attaches to `last` and its last open output attaches to
    // `sink`; inside the description the labels "in" and "out" name these two ends.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = last;
    outputs->pad_idx = 0;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    inputs->pad_idx = 0;
    // The parser takes both lists and gives back what it left unlinked.
    AVFilterInOut* parserInputs = inputs.release();
    AVFilterInOut* parserOutputs = outputs.release();
    const int result = avfilter_graph_parse_ptr(graph, description.c_str(), &parserInputs, &parserOutputs, nullptr);
    // Whatever the parser left is taken back into the owners, so it is freed on return whether or
    // not parsing succeeded.
    inputs.reset(parserInputs);
    outputs.reset(parserOutputs);
    return result;
}

// The planes of `picture` from the point (x, y) on.
void PlanesAt(uint8_t* const data[], const int linesize[], AVPixelFormat format, int x, int y, uint8_t* planes[4])
{
    // Chroma planes 1 and 2 are shifted by the format's subsampling, and packed formats step by
    // the first component's bytes per pixel. With yuv420p at x=10, y=6, luma starts 6 rows and 10
    // bytes in, and chroma 3 rows and 5 bytes in. With bgr24 at x=10, the start is 30 bytes in.
    // The loop stops at the first missing plane, leaving the rest null.
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 4; ++p) {
        planes[p] = nullptr;
        if (!data[p])
            break;
        const bool chroma = p == 1 || p == 2;
        const int shiftX = chroma ? descriptor->log2_chroma_w : 0;
        const int shiftY = chroma ? descriptor->log2_chroma_h : 0;
        const int bytesPerPixel = descriptor->comp[0].step > 0 && !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR)
                                      ? descriptor->comp[0].step
                                      : 1;
        planes[p] = data[p] + (y >> shiftY) * linesize[p] + (x >> shiftX) * bytesPerPixel;
    }
}

// Black over the whole picture, in the range its format stands for.
void FillBlack(AVFrame& picture)
{
    const auto format = static_cast<AVPixelFormat>(picture.format);
    const char* name = av_get_pix_fmt_name(format);
    // Formats named "yuvj…" are filled with full-range black, and all other formats with
    // limited-range black.
    const bool fullRange = name && std::string_view(name).starts_with("yuvj");
    // av_image_fill_black takes ptrdiff_t strides, so the int linesizes are widened first.
    ptrdiff_t linesizes[4] = {};
    for (int p = 0; p < 4; ++p)
        linesizes[p] = picture.linesize[p];
    av_image_fill_black(picture.data, linesizes, format, fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG,
                        picture.width, picture.height);
}

double DisplayAspect(AVRational sampleAspect, int width, int height)
{
    // Display aspect is sample aspect × width ÷ height, with an unknown sample aspect counted as
    // square: 720x576 at 16/15 gives about 1.333. A zero height gives 0, which PlaceInFrame treats
    // as unknown.
    const double sample = sampleAspect.num > 0 && sampleAspect.den > 0 ? av_q2d(sampleAspect) : 1.0;
    return height > 0 ? sample * width / height : 0;
}

}  // namespace

TPicturePlace PlaceInFrame(double pictureAspect, double frameAspect, int width, int height)
{
    const TPicturePlace whole{0, 0, width, height};
    // The whole frame is kept when either aspect is unknown or exactly square, or when both are
    // wide or both tall. Only a wide picture in a tall frame, or a tall picture in a wide frame,
    // is boxed.
    if (pictureAspect <= 0 || frameAspect <= 0 || (pictureAspect < 1) == (frameAspect < 1) ||
        pictureAspect == 1 || frameAspect == 1)
        return whole;
    TPicturePlace place = whole;
    // Picture 16/9 in a 1080x1920 frame (aspect 0.5625): the height becomes lround(1920 × 0.5625 ÷
    // 1.778) = 608, and y becomes (1920 − 608) / 2 = 656, giving {0, 656, 1080, 608}.
    if (pictureAspect < frameAspect)
        place.width = static_cast<int>(std::lround(width * pictureAspect / frameAspect)) & ~1;
    else
        place.height = static_cast<int>(std::lround(height * frameAspect / pictureAspect)) & ~1;
    // A result narrower or lower than 2 pixels falls back to the whole frame.
    if (place.width < 2 || place.height < 2)
        return whole;
    // The offsets are centred and rounded down to even, so chroma planes stay aligned.
    place.x = (width - place.width) / 2 & ~1;
    place.y = (height - place.height) / 2 & ~1;
    return place;
}

TPictureShape TPictureShape::Of(const AVCodecContext& decoder)
{
    return {decoder.width, decoder.height, decoder.pix_fmt, decoder.sample_aspect_ratio};
}

TPictureShape TPictureShape::Of(const AVFrame& picture)
{
    return {picture.width, picture.height, picture.format, picture.sample_aspect_ratio};
}

TPictureShape TPictureShape::Turned(const TDisplayTurn& turn) const
{
    if (!turn.SwapsSides())
        return *this;
    // Turning swaps width and height and inverts the sample aspect, so the display aspect inverts
    // with them.
    return {height, width, format, {sampleAspect.den, sampleAspect.num}};
}

void TPictureStep::SetUp(const AVFrame& picture)
{
    // The sink takes any format here. After any failure m_filters is emptied, so Run returns false
    // until a later SetUp succeeds.
    if (!CreateEnds(m_filters, TPictureShape::Of(picture), AV_PIX_FMT_NONE) ||
        LinkChain(m_filters.graph.get(), m_filters.source, m_filters.sink, m_chain) < 0 ||
        avfilter_graph_config(m_filters.graph.get(), nullptr) < 0) {
        m_filters = {};
    }
}

bool TPictureStep::Run(AVFramePtr& picture)
{
    // The graph is built on the first picture and rebuilt whenever MadeFor rejects a picture.
    if (!m_filters.graph || !m_filters.MadeFor(*picture))
        SetUp(*picture);
    AVFramePtr result = MakeFrame();
    // KEEP_REF leaves the caller's picture as it was. Only the first frame the sink has ready is
    // taken, and when none is ready the result is false.
    if (!m_filters.graph ||
        av_buffersrc_add_frame_flags(m_filters.source, picture.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0 ||
        av_buffersink_get_frame(m_filters.sink, result.get()) < 0)
        return false;
    // The caller's picture is replaced only on success.
    picture = std::move(result);
    return true;
}

bool TPicturePipeline::Init(const TPictureShape& input, AVCodecContext* encoder, const TOptionState& options,
                            int scalerFlags, bool usingFilters, TJobLog log)
{
    m_encoder = encoder;
    m_opt = &options;
    m_scalerFlags = scalerFlags;
    m_log = log;
    const auto inputFormat = static_cast<AVPixelFormat>(input.format);
    // The bands are cut from the input: 720x576 with left and right bands of 8 gives 704x576.
    const int croppedWidth = input.width - options.frameLeftBand - options.frameRightBand;
    const int croppedHeight = input.height - options.frameTopBand - options.frameBottomBand;
    m_place = PlaceInFrame(DisplayAspect(input.sampleAspect, croppedWidth, croppedHeight),
                           DisplayAspect(encoder->sample_aspect_ratio, encoder->width, encoder->height),
                           encoder->width, encoder->height);
    m_crop = options.frameTopBand || options.frameBottomBand || options.frameLeftBand || options.frameRightBand;
    const bool wholeFrame = m_place == TPicturePlace{0, 0, encoder->width, encoder->height};
    // Scaling is skipped only when the cropped picture already has the encoder's size and format
    // and fills the whole frame.
    m_resample = !(croppedWidth == encoder->width && croppedHeight == encoder->height &&
                   inputFormat == encoder->pix_fmt && wholeFrame);
    if (m_crop) {
        m_topBand = m_initialTopBand = options.frameTopBand;
        m_bottomBand = m_initialBottomBand = options.frameBottomBand;
        m_leftBand = m_initialLeftBand = options.frameLeftBand;
        m_rightBand = m_initialRightBand = options.frameRightBand;
    }
    // Without filters, pictures go through Scale. Scale uses one reused frame at the encoder's
    // size and a scaler from the cropped size to the placed rectangle.
    if (m_resample && !usingFilters) {
        m_scaledPicture = MakeFrame();
        m_scaledPicture->format = encoder->pix_fmt;
        m_scaledPicture->width = encoder->width;
        m_scaledPicture->height = encoder->height;
        if (encoder->width <= 0 || encoder->height <= 0 || av_frame_get_buffer(m_scaledPicture.get(), 0) < 0)
            throw FFmpegException("Cannot allocate temp picture, check pix fmt");
        // The frame is blacked once; Scale writes only inside m_place, so the borders stay black
        // for every picture.
        if (!wholeFrame)
            FillBlack(*m_scaledPicture);
        m_scaler.reset(sws_getContext(croppedWidth, croppedHeight, inputFormat, m_place.width, m_place.height,
                                      encoder->pix_fmt, scalerFlags, nullptr, nullptr, nullptr));
        if (!m_scaler)
            throw FFmpegException(ScalerFailure(croppedWidth, croppedHeight, inputFormat, *encoder));
        // The first input size is the reference for scaling the bands in FollowInputChange.
        m_initialInputWidth = input.width;
        m_initialInputHeight = input.height;
    }
    // These are kept even without a scaler, so Scale can notice a change of size or format.
    m_resampleWidth = croppedWidth;
    m_resampleHeight = croppedHeight;
    m_resamplePixFmt = inputFormat;
    // With filters, the graph is built now without a picture, which lets it set the encoder's
    // size.
    return !usingFilters || ConfigureFilters(input, nullptr);
}

bool TPicturePipeline::ConfigureFilters(const TPictureShape& input, const AVFrame* picture)
{
    // Made again for a picture of another size or format, the graph ends at the size the
    // encoder was opened with.
    AVCodecContext* encoder = m_encoder;
    // The sink is limited to the encoder's pixel format.
    if (!CreateEnds(m_filters, input, encoder->pix_fmt))
        return false;
    AVFilterGraph* graph = m_filters.graph.get();
    AVFilterContext* last = m_filters.source;
    // The crop here uses the option bands, not the scaled bands of FollowInputChange.
    const int croppedWidth = input.width - m_opt->frameLeftBand - m_opt->frameRightBand;
    const int croppedHeight = input.height - m_opt->frameTopBand - m_opt->frameBottomBand;
    if (m_crop) {
        last = Append(graph, last, "crop", "crop",
                      Format("w=%d:h=%d:x=%d:y=%d", croppedWidth, croppedHeight, m_opt->frameLeftBand,
                             m_opt->frameTopBand));
        if (!last)
            return false;
    }
    if (!AppendScaling(last, croppedWidth, croppedHeight))
        return false;
    // scale_sws_opts passes the scaler flags to the scalers the graph inserts itself.
    const std::string scalerOptions = Format("flags=0x%X", m_scalerFlags);
    av_opt_set(graph, "scale_sws_opts", scalerOptions.c_str(), 0);
    if (!LinkUserFilters(last) || avfilter_graph_config(graph, nullptr) < 0)
        return false;
    // When the graph is rebuilt during the run, the encoder is already open, so the rebuild
    // succeeds only if the graph still ends at the encoder's size. On the first build, the encoder
    // takes the graph's output size, which the user filters may have changed.
    if (picture)
        return encoder->width == av_buffersink_get_w(m_filters.sink) &&
               encoder->height == av_buffersink_get_h(m_filters.sink);
    encoder->width = av_buffersink_get_w(m_filters.sink);
    encoder->height = av_buffersink_get_h(m_filters.sink);
    return true;
}

bool TPicturePipeline::AppendScaling(AVFilterContext*& last, int inputWidth, int inputHeight)
{
    AVFilterGraph* graph = m_filters.graph.get();
    const int width = m_encoder->width, height = m_encoder->height;
    // For the 1080x608 place above, the chain scales to 1080:608 and then pads to
    // 1080:1920:0:656:black. Either step is left out when its size already matches.
    if (m_place.width != inputWidth || m_place.height != inputHeight) {
        last = Append(graph, last, "scale", "scale",
                      Format("%d:%d:sws_flags=%d", m_place.width, m_place.height, m_scalerFlags));
        if (!last)
            return false;
    }
    if (m_place.width != width || m_place.height != height) {
        last = Append(graph, last, "pad", "pad",
                      Format("%d:%d:%d:%d:black", width, height, m_place.x, m_place.y));
        if (!last)
            return false;
    }
    return true;
}

bool TPicturePipeline::LinkUserFilters(AVFilterContext* last)
{
    const std::string& description = m_opt->videoFilters;
    // With no user filters, `last` is linked straight to the sink.
    if (description.empty())
        return avfilter_link(last, 0, m_filters.sink, 0) >= 0;
    if (const int result = LinkChain(m_filters.graph.get(), last, m_filters.sink, description); result < 0) {
        // The description's error text is kept, because the graph build itself reports only false.
        m_filterError = ErrorText(description, result);
        return false;
    }
    return true;
}

void TPicturePipeline::Filter(const AVFrame& picture, int64_t pts, const PictureHandler& handle)
{
    // A picture of another shape rebuilds the graph, and a failed rebuild ends the job.
    if (!m_filters.MadeFor(picture) && !ConfigureFilters(TPictureShape::Of(picture), &picture))
        throw FFmpegException("Error while filtering video");
    AVFramePtr input = MakeFrame();
    // The buffer source takes this new reference, so the caller's picture and its pts stay as they
    // were.
    av_frame_ref(input.get(), &picture);
    input->pts = pts;
    if (av_buffersrc_add_frame(m_filters.source, input.get()) < 0)
        throw FFmpegException("Error while filtering video");
    // The loop drains every frame the graph has ready, which may be none while the graph is still
    // buffering.
    for (;;) {
        AVFramePtr filtered = MakeFrame();
        if (av_buffersink_get_frame(m_filters.sink, filtered.get()) < 0)
            break;
        // Each output frame carries the input's interlacing and field order.
        filtered->interlaced_frame = picture.interlaced_frame;
        filtered->top_field_first = picture.top_field_first;
        handle(*filtered);
    }
}

void TPicturePipeline::FollowInputChange(const AVFrame& picture, int sourceFile, int sourceStream)
{
    const int inputWidth = picture.width, inputHeight = picture.height;
    const auto inputFormat = static_cast<AVPixelFormat>(picture.format);
    const char* formatName = av_get_pix_fmt_name(inputFormat);
    m_log.LogF(llQuiet, "Input Stream #%d.%d frame size changed to %dx%d, %s", sourceFile, sourceStream, inputWidth,
               inputHeight, formatName ? formatName : "none");
    // Without a scaler (m_resample false), a change of size or format cannot be followed.
    if (!m_resample)
        throw FFmpegException("Assertion failed: a changed input size needs the scaler");
    // Keep the crop proportional to the new size; planes want even bands.
    auto scaled = [](int size, int band, int initialSize) {
        // With a first height of 720, a top band of 16 and a new height of 576: 576 × 16 / 720 =
        // 12.8, which truncates to 12 and stays 12 when made even. With no recorded first size,
        // the band is kept as it is.
        return initialSize ? (size * band / initialSize) & ~1 : band;
    };
    m_topBand = scaled(inputHeight, m_initialTopBand, m_initialInputHeight);
    m_bottomBand = scaled(inputHeight, m_initialBottomBand, m_initialInputHeight);
    m_leftBand = scaled(inputWidth, m_initialLeftBand, m_initialInputWidth);
    m_rightBand = scaled(inputWidth, m_initialRightBand, m_initialInputWidth);
    m_resampleHeight = inputHeight - m_topBand - m_bottomBand;
    m_resampleWidth = inputWidth - m_leftBand - m_rightBand;
    m_resamplePixFmt = inputFormat;
    // The new scaler targets the same placed rectangle, so the output frame and its black borders
    // stay valid.
    m_scaler.reset(sws_getContext(m_resampleWidth, m_resampleHeight, inputFormat, m_place.width, m_place.height,
                                  m_encoder->pix_fmt, m_scalerFlags, nullptr, nullptr, nullptr));
    if (!m_scaler)
        throw FFmpegException(ScalerFailure(m_resampleWidth, m_resampleHeight, inputFormat, *m_encoder));
}

AVFrame* TPicturePipeline::Scale(AVFrame* picture, int sourceFile, int sourceStream)
{
    const auto inputFormat = static_cast<AVPixelFormat>(picture->format);
    // A change is detected from the cropped size under the current bands, or from the format.
    if (picture->height - m_topBand - m_bottomBand != m_resampleHeight ||
        picture->width - m_leftBand - m_rightBand != m_resampleWidth || inputFormat != m_resamplePixFmt)
        FollowInputChange(*picture, sourceFile, sourceStream);
    if (!m_resample)
        return picture;

    // Cropping and placing are a matter of plane pointers.
    uint8_t* planes[4];
    // The source starts at the crop corner; the unchanged linesizes make each row skip the cut
    // bands.
    PlanesAt(picture->data, picture->linesize, inputFormat, m_leftBand, m_topBand, planes);
    // If the previous output's buffer is still shared, a new buffer is made, with its content
    // copied so the borders stay black.
    if (av_frame_make_writable(m_scaledPicture.get()) < 0)
        throw FFmpegException("Cannot allocate temp picture, check pix fmt");
    uint8_t* placed[4];
    PlanesAt(m_scaledPicture->data, m_scaledPicture->linesize, static_cast<AVPixelFormat>(m_scaledPicture->format),
             m_place.x, m_place.y, placed);
    // The scaler reads the cropped height and writes into the placed rectangle.
    sws_scale(m_scaler.get(), planes, picture->linesize, 0, m_resampleHeight, placed, m_scaledPicture->linesize);
    // Timestamps and other properties come from the input. The frame returned belongs to the
    // pipeline and is overwritten by the next call.
    av_frame_copy_props(m_scaledPicture.get(), picture);
    return m_scaledPicture.get();
}

}  // namespace vantrel
