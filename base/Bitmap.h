// TBitmap: a 24-bit BGR picture (top-down rows, 4-byte aligned stride) with a canvas lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vantrel {

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Resizes the picture; the contents become black.
    void SetSize(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_stride; }
    const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_stride; }
    uint8_t* Bits() { return m_pixels.data(); }
    const uint8_t* Bits() const { return m_pixels.data(); }

    // Held by whoever draws on the picture while another thread may read or convert it.
    std::mutex& Canvas() { return m_canvas; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<uint8_t> m_pixels;
    std::mutex m_canvas;
};

}  // namespace vantrel
