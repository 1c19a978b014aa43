// TBitmap: a 24-bit BGR picture in memory (top-down rows) with a canvas lock for drawing.
//
// Rows are padded to a multiple of 4 bytes, so a row is also a valid BMP scan line and Qt can
// wrap the pixels as QImage::Format_BGR888 without copying. Whoever draws on a bitmap that
// another thread may read holds the canvas lock while drawing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel {

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height) { SetSize(width, height); }
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Resizes the picture and fills it black; 0 x 0 (or a negative size) makes it empty.
    void SetSize(int width, int height);
    void Fill(uint8_t blue, uint8_t green, uint8_t red);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Bytes from one row to the next.
    int Stride() const { return m_stride; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    uint8_t* Bits() { return m_pixels.data(); }
    const uint8_t* Bits() const { return m_pixels.data(); }
    uint8_t* ScanLine(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_stride; }
    const uint8_t* ScanLine(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_stride; }

    // Held while drawing on the pixels; recursive, so a handler given a locked bitmap may lock it again.
    std::recursive_mutex& Canvas() { return m_canvas; }

    // Writes an uncompressed 24-bit BMP file; false when the file cannot be written.
    bool SaveToBMP(const std::string& path) const;

private:
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::recursive_mutex m_canvas;
};

}  // namespace vantrel
