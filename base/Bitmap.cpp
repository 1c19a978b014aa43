#include "Bitmap.h"

namespace vantrel {

void TBitmap::SetSize(int width, int height)
{
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_stride = (m_width * 3 + 3) & ~3;
    m_pixels.assign(static_cast<size_t>(m_stride) * m_height, 0);
}

}  // namespace vantrel
