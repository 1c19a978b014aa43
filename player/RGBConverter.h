// TRGBConverter: a picture's conversion to and from a 24-bit bitmap, with cached bicubic scalers;
// one serves OnHook, another CurrentFrame.
#pragma once

#include "media/AVPtr.h"

#include "base/Bitmap.h"

namespace vantrel {

class TRGBConverter {
public:
    // Converts the picture into `bitmap`, scaled to the bitmap's size (the picture's own size
    // when the bitmap is empty). False when no scaler can be made.
    bool ToBitmap(const AVFrame* picture, TBitmap& bitmap);
    // Converts the bitmap back into the (writable) picture's planes and format.
    bool FromBitmap(const TBitmap& bitmap, AVFrame* picture);

    TBitmap& Bitmap() { return m_bitmap; }

private:
    SwsContextPtr m_toRGB;
    SwsContextPtr m_fromRGB;
    TBitmap m_bitmap;
};

}  // namespace vantrel
