/*
 * Converts decoded pictures to and from a BGR24 bitmap, holding the bitmap's canvas lock while it
 * works. When the picture is already BGR24, both directions copy rows directly. Otherwise each
 * direction uses its own cached scaling context. ToRGB sizes the bitmap to the picture and FromRGB
 * does not, so FromRGB needs a bitmap that already has the picture's size. Reset drops both
 * contexts and empties the bitmap.
 */
#include "engine/PictureConversion.h"

#include <algorithm>

namespace vantrel {

bool PictureConversion::ToRGB(const AVFrame& picture)
{
    // The bitmap is resized only when the size changes, so pictures of the same size reuse it.
    if (m_bitmap.Width() != picture.width || m_bitmap.Height() != picture.height)
        m_bitmap.SetSize(picture.width, picture.height);
    std::lock_guard canvas(m_bitmap.Canvas());
    if (picture.format == AV_PIX_FMT_BGR24) {
        // Each row copies width × 3 bytes (640 wide gives 1920), stepping each side by its own
        // stride.
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.data[0] + static_cast<ptrdiff_t>(y) * picture.linesize[0], picture.width * 3,
                        m_bitmap.ScanLine(y));
        return true;
    }
    m_toRgb = sws_getCachedContext(m_toRgb, picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                   picture.width, picture.height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
    // sws_getCachedContext may free the old context or hand back the same pointer. Releasing first
    // keeps the owner from freeing a pointer twice, or from freeing the one just returned; the
    // owner then holds the current context.
    m_toRgbOwner.release();
    m_toRgbOwner.reset(m_toRgb);
    if (!m_toRgb)
        return false;
    // BGR24 is one packed plane, so only the first entry is filled.
    uint8_t* planes[4] = {m_bitmap.Bits()};
    int strides[4] = {m_bitmap.Stride()};
    sws_scale(m_toRgb, picture.data, picture.linesize, 0, picture.height, planes, strides);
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
    m_fromRgb = sws_getCachedContext(m_fromRgb, picture.width, picture.height, AV_PIX_FMT_BGR24, picture.width,
                                     picture.height, static_cast<AVPixelFormat>(picture.format), SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    m_fromRgbOwner.release();
    m_fromRgbOwner.reset(m_fromRgb);
    if (!m_fromRgb)
        return false;
    const uint8_t* planes[4] = {m_bitmap.Bits()};
    const int strides[4] = {m_bitmap.Stride()};
    sws_scale(m_fromRgb, planes, strides, 0, picture.height, picture.data, picture.linesize);
    return true;
}

void PictureConversion::Reset()
{
    m_toRgbOwner.reset();
    m_fromRgbOwner.reset();
    m_toRgb = m_fromRgb = nullptr;
    m_bitmap.SetSize(0, 0);
}

}  // namespace vantrel
