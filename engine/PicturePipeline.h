// TPicturePipeline: one video output stream's way from decoded pictures to the encoder's size
// and format: cropping and rescaling by the scaler, or, when the user gave video filters, a
// filter graph that crops, scales and filters (made again for a picture of another size or
// format). TPictureStep: a filter chain that one input stream's pictures pass one by one (the
// deinterlacer, the display turn).
#pragma once

#include "media/AVPtr.h"
#include "media/DisplayTurn.h"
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
    // The shape the picture has once turned for display.
    TPictureShape Turned(const TDisplayTurn& turn) const;
};

// Where the picture goes in the encoder's frame: the whole frame, or a centred part of it with
// black bars around.
struct TPicturePlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TPicturePlace&) const = default;
};

// The place of a picture shown at `pictureAspect` (width / height as displayed) in a frame of
// `width` x `height` shown at `frameAspect`: the whole frame when both are landscape or both
// portrait (the format's aspect decides), else the largest centred part of the picture's own
// shape, so that a portrait picture is not stretched across a landscape frame. Sizes and
// offsets are even, for subsampled chroma.
TPicturePlace PlaceInFrame(double pictureAspect, double frameAspect, int width, int height);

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

// One picture in, one picture out, through a libavfilter chain made for the picture's size and
// format (and made again for another).
class TPictureStep {
public:
    explicit TPictureStep(std::string chain = {}) : m_chain(std::move(chain)) {}
    void Use(std::string chain)
    {
        m_chain = std::move(chain);
        m_filters = {};
    }
    bool Active() const { return !m_chain.empty(); }
    // Replaces the picture with the chain's; false (the picture kept) when that failed.
    bool Run(AVFramePtr& picture);

private:
    void SetUp(const AVFrame& picture);
    std::string m_chain;
    VideoFilterGraph m_filters;
};

// The classic (-1 4 2 4 -1) field filter works on one picture at a time, so every picture comes
// out at once; kernel deinterlacing is the fall-back.
class TDeinterlacer : public TPictureStep {
public:
    TDeinterlacer() : TPictureStep(avfilter_get_by_name("pp") ? "pp=fd" : "kerndeint") {}
};

class TPicturePipeline {
public:
    // Takes each filtered picture.
    using PictureHandler = std::function<void(AVFrame& picture)>;

    // Set-up for pictures of the `input` shape (the decoder's, turned for display) on their way
    // to the encoder. With filters, the graph decides the encoder's size; false when it could
    // not be made (see FilterError). Raises what else failed.
    bool Init(const TPictureShape& input, AVCodecContext* encoder, const TOptionState& options, int scalerFlags,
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
    // Scale (and pad) to the place in the encoder's frame; false when a filter could not be made.
    bool AppendScaling(AVFilterContext*& last, int inputWidth, int inputHeight);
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
    TPicturePlace m_place;                // of the scaled picture in the encoder's frame
    int m_resampleWidth = 0, m_resampleHeight = 0;
    AVPixelFormat m_resamplePixFmt = AV_PIX_FMT_NONE;
    int m_initialInputWidth = 0, m_initialInputHeight = 0;
    int m_topBand = 0, m_bottomBand = 0, m_leftBand = 0, m_rightBand = 0;
    int m_initialTopBand = 0, m_initialBottomBand = 0, m_initialLeftBand = 0, m_initialRightBand = 0;
    VideoFilterGraph m_filters;
};

}  // namespace vantrel
