/*
 * Converts decoded pictures to and from 24-bit BGR bitmaps through two cached bicubic scalers, one
 * for each direction. Each call passes the scaler it holds to sws_getCachedContext, which reuses
 * it while sizes and formats are unchanged and otherwise frees it and builds a new one. ToBitmap
 * sizes an empty bitmap to the picture first, so the bitmap's size decides the output scale.
 */
#include "player/RGBConverter.h"

namespace vantrel {

bool TRGBConverter::ToBitmap(const AVFrame* picture, TBitmap& bitmap)
{
    if (bitmap.Empty())
        bitmap.SetSize(picture->width, picture->height);
    // The context is released into the call because sws_getCachedContext either returns it or
    // frees it; on failure the pointer becomes null.
    m_toRGB.reset(sws_getCachedContext(m_toRGB.release(), picture->width, picture->height,
                                       static_cast<AVPixelFormat>(picture->format), bitmap.Width(), bitmap.Height(),
                                       AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_toRGB)
        return false;
    uint8_t* destination[4] = {bitmap.Bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {bitmap.Stride(), 0, 0, 0};
    // The bitmap is one packed plane, so only the first pointer and stride are used; a result of
    // zero output rows counts as failure.
    return sws_scale(m_toRGB.get(), picture->data, picture->linesize, 0, picture->height, destination, strides) > 0;
}

bool TRGBConverter::FromBitmap(const TBitmap& bitmap, AVFrame* picture)
{
    m_fromRGB.reset(sws_getCachedContext(m_fromRGB.release(), bitmap.Width(), bitmap.Height(), AV_PIX_FMT_BGR24,
                                         picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                         SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_fromRGB)
        return false;
    const uint8_t* source[4] = {bitmap.Bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {bitmap.Stride(), 0, 0, 0};
    return sws_scale(m_fromRGB.get(), source, strides, 0, bitmap.Height(), picture->data, picture->linesize) > 0;
}

}  // namespace vantrel
