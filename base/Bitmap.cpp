/*
 * Sizes and fills the in-memory 24-bit BGR picture and writes it as an uncompressed BMP file. The
 * 54-byte header is built in little-endian order, and the rows follow from bottom to top.
 */
#include "Bitmap.h"

#include "base/StdioFile.h"

#include <cstdio>
#include <memory>

namespace vantrel {

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        width = height = 0;
    m_width = width;
    m_height = height;
    // Rounds 3 bytes per pixel up to a multiple of 4: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    m_stride = (width * 3 + 3) & ~3;
    m_pixels.assign(static_cast<size_t>(m_stride) * height, 0);
}

void TBitmap::Fill(uint8_t blue, uint8_t green, uint8_t red)
{
    for (int y = 0; y < m_height; ++y) {
        uint8_t* pixel = ScanLine(y);
        for (int x = 0; x < m_width; ++x, pixel += 3) {
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
}

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Least significant byte first, as BMP headers store numbers: 54 written in 4 bytes gives 36
    // 00 00 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool TBitmap::SaveToBMP(const std::string& path) const
{
    constexpr uint32_t kHeaderSize = 14 + 40;
    const uint32_t imageSize = static_cast<uint32_t>(m_pixels.size());
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLE(header, kHeaderSize + imageSize, 4);
    PutLE(header, 0, 4);
    PutLE(header, kHeaderSize, 4);
    PutLE(header, 40, 4);
    PutLE(header, static_cast<uint32_t>(m_width), 4);
    PutLE(header, static_cast<uint32_t>(m_height), 4);  // positive: rows stored bottom-up
    PutLE(header, 1, 2);
    PutLE(header, 24, 2);
    PutLE(header, 0, 4);  // no compression
    PutLE(header, imageSize, 4);
    PutLE(header, 2835, 4);  // 72 dpi
    PutLE(header, 2835, 4);
    PutLE(header, 0, 4);
    PutLE(header, 0, 4);

    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file || std::fwrite(header.data(), 1, header.size(), file.get()) != header.size())
        return false;
    // Rows are held top-down but written last row first, to match the positive height in the
    // header; each row goes out with its padding.
    for (int y = m_height - 1; y >= 0; --y)
        if (std::fwrite(ScanLine(y), 1, m_stride, file.get()) != static_cast<size_t>(m_stride))
            return false;
    // Write errors still held in the stdio buffer show up in fflush, so its result decides
    // success.
    return std::fflush(file.get()) == 0;
}

}  // namespace vantrel
