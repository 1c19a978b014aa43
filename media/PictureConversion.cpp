/*
 * Converts a decoded picture into the member bitmap and back, copying rows directly when the
 * picture is already BGR24 and otherwise using one scaler per direction that is kept between
 * calls. Both directions hold the bitmap's canvas lock while touching its pixels; Reset drops both
 * scalers and empties the bitmap.
 */
#include "media/PictureConversion.h"

#include <algorithm>

namespace vantrel {

namespace {

// sws_getCachedContext frees the context it is given when it makes a new one.
SwsContext* Cached(SwsContextPtr& context, int width, int height, AVPixelFormat from, AVPixelFormat to)
{
    // Source and destination sizes are the same, so the scaler only converts the pixel format;
    // release() hands the old context over so it is not freed twice when a different one comes
    // back.
    context.reset(sws_getCachedContext(context.release(), width, height, from, width, height, to, SWS_BICUBIC,
                                       nullptr, nullptr, nullptr));
    return context.get();
}

}  // namespace

bool PictureConversion::ToRGB(const AVFrame& picture)
{
    if (m_bitmap.Width() != picture.width || m_bitmap.Height() != picture.height)
        m_bitmap.SetSize(picture.width, picture.height);
    std::lock_guard canvas(m_bitmap.Canvas());
    if (picture.format == AV_PIX_FMT_BGR24) {
        // Row by row because each side has its own stride: only width * 3 bytes of each row are
        // copied, leaving any padding alone.
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.data[0] + static_cast<ptrdiff_t>(y) * picture.linesize[0], picture.width * 3,
                        m_bitmap.ScanLine(y));
        return true;
    }
    SwsContext* scaler =
        Cached(m_toRgb, picture.width, picture.height, static_cast<AVPixelFormat>(picture.format), AV_PIX_FMT_BGR24);
    if (!scaler)
        return false;
    // BGR24 is packed into a single plane, so only the first pointer and stride are set; the rest
    // stay null and 0.
    uint8_t* planes[4] = {m_bitmap.Bits()};
    int strides[4] = {m_bitmap.Stride()};
    sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, planes, strides);
    return true;
}

bool PictureConversion::FromRGB(AVFrame& picture)
{
    std::lock_guard canvas(m_bitmap.Canvas());
    if (picture.format == AV_PIX_FMT_BGR24) {
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(m_bitmap.ScanLine(y), picture.width * 3,
                        picture.data[0] + static_cast<ptrdiff_t>(y) * picture.linesize[0]);
        return true;
    }
    SwsContext* scaler =
        Cached(m_fromRgb, picture.width, picture.height, AV_PIX_FMT_BGR24, static_cast<AVPixelFormat>(picture.format));
    if (!scaler)
        return false;
    const uint8_t* planes[4] = {m_bitmap.Bits()};
    const int strides[4] = {m_bitmap.Stride()};
    sws_scale(scaler, planes, strides, 0, picture.height, picture.data, picture.linesize);
    return true;
}

void PictureConversion::Reset()
{
    m_toRgb.reset();
    m_fromRgb.reset();
    m_bitmap.SetSize(0, 0);
}

}  // namespace vantrel
