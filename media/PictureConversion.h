// PictureConversion: a decoded picture to a 24-bit BGR bitmap of its size and back, with the
// scaler contexts cached between pictures. Each user keeps its own: the engine one for hooks and
// one for previews, the player one for its hook and one for CurrentFrame.
#pragma once

#include "base/Bitmap.h"
#include "media/AVPtr.h"

namespace vantrel {

class PictureConversion {
public:
    // Fills the bitmap from the picture; false when no scaler can be had.
    bool ToRGB(const AVFrame& picture);
    // Writes the bitmap back into the picture (same size); false when no scaler can be had.
    bool FromRGB(AVFrame& picture);
    TBitmap& Bitmap() { return m_bitmap; }
    void Reset();

private:
    TBitmap m_bitmap;
    SwsContextPtr m_toRgb;    // reused while the picture keeps its size and format
    SwsContextPtr m_fromRgb;
};

}  // namespace vantrel
