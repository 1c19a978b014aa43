// TPicturePipeline: one video output stream's way from decoded pictures to the encoder's size
// and format: cropping and rescaling by the scaler, or, when the user gave video filters, a
// filter graph that crops, scales and filters (made again for a picture of another size or
// format). TDeinterlacer: the deinterlacing of one input stream's pictures.
#pragma once

#include "media/AVPtr.h"
#include "engine/JobLog.h"
#include "engine/OptionState.h"

#include <functional>
#include <string>

namespace vantrel {

// A picture's size, pixel format and sample aspect, as a filter graph's source takes them.
struct TPictureShape {
    int width = 0, height = 0, format = -1;
    AVRational sampleAspect{0, 1};
    static TPictureShape Of(const AVCodecContext& decoder);
    static TPictureShape Of(const AVFrame& picture);
};

// The libavfilter graph that filters pictures on their way (source -> ... -> sink).
struct VideoFilterGraph {
    AVFilterGraphPtr graph;
    AVFilterContext* source = nullptr;  // owned by graph
    AVFilterContext* sink = nullptr;    // owned by graph
    // The pictures the graph was made for: one of another size or format needs a new graph.
    int width = 0, height = 0, format = -1;
    bool MadeFor(const AVFrame& picture) const
    {
        return picture.width == width && picture.height == height && picture.format == format;
    }
};

class TDeinterlacer {
public:
    // Replaces the picture with its deinterlaced one; false (the picture kept) when that failed.
    bool Run(AVFramePtr& picture);

private:
    void SetUp(const AVFrame& picture);
    VideoFilterGraph m_filters;
};

class TPicturePipeline {
public:
    // Takes each filtered picture.
    using PictureHandler = std::function<void(AVFrame& picture)>;

    // Set-up for pictures of the decoder's size and format on their way to the encoder. With
    // filters, the graph decides the encoder's size; false when it could not be made (see
    // FilterError). Raises what else failed.
    bool Init(const AVCodecContext& decoder, AVCodecContext* encoder, const TOptionState& options, int scalerFlags,
              bool usingFilters, TJobLog log);

    // Without filters: the picture cropped and scaled for the encoder, or the picture itself
    // when it needs neither. `source` names the input stream in messages.
    AVFrame* Scale(AVFrame* picture, int sourceFile, int sourceStream);
    // With filters: passes the picture (its time `pts`, microseconds) through the graph and
    // hands out what comes out.
    void Filter(const AVFrame& picture, int64_t pts, const PictureHandler& handle);
    // Why the user's filters did not parse, or empty.
    const std::string& FilterError() const { return m_filterError; }

private:
    // The graph for the decoder's pictures, or made again for `picture`.
    bool ConfigureFilters(const TPictureShape& input, const AVFrame* picture);
    bool LinkUserFilters(AVFilterContext* last);
    // Follows a change of the input's size or format: crop bands and scaler made again.
    void FollowInputChange(const AVFrame& picture, int sourceFile, int sourceStream);

    AVCodecContext* m_encoder = nullptr;
    const TOptionState* m_opt = nullptr;
    int m_scalerFlags = 0;
    TJobLog m_log{nullptr};
    std::string m_filterError;            // the user's filters did not parse

    bool m_resample = false;
    bool m_crop = false;
    SwsContextPtr m_scaler;
    AVFramePtr m_scaledPicture;           // in the encoder's size and format
    int m_resampleWidth = 0, m_resampleHeight = 0;
    AVPixelFormat m_resamplePixFmt = AV_PIX_FMT_NONE;
    int m_initialInputWidth = 0, m_initialInputHeight = 0;
    int m_topBand = 0, m_bottomBand = 0, m_leftBand = 0, m_rightBand = 0;
    int m_initialTopBand = 0, m_initialBottomBand = 0, m_initialLeftBand = 0, m_initialRightBand = 0;
    VideoFilterGraph m_filters;
};

}  // namespace vantrel
