/*
 * Writes a picture stored as three-byte blue-green-red pixels in one of four snapshot formats, and
 * picks free file names for it. ReserveSnapshotName claims a name by creating the file
 * exclusively. WriteSnapshot then overwrites that path with the chosen encoder, removes the path
 * again on failure, and turns the encoder's message into one error line. JPEG and PNG are written
 * through a stdio file opened here; GIF is opened by giflib after a palette is chosen and the
 * picture is dithered onto it; BMP is left to TBitmap.
 */
#include "app/SnapshotFiles.h"

#include "base/StdioFile.h"
#include "profiles/UiText.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

extern "C" {
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
}

namespace vantrel {
namespace {

// The first entry is the one SnapshotTypeOf falls back to.
constexpr std::array<TSnapshotTypeEntry, 4> kTypes = {{
    {TSnapshotType::Bmp, UI_TEXT("BMP图片"), "BMP", ".bmp"},
    {TSnapshotType::Jpg, UI_TEXT("JPG图片"), "JPG", ".jpg"},
    {TSnapshotType::Gif, UI_TEXT("GIF图片"), "GIF", ".gif"},
    {TSnapshotType::Png, UI_TEXT("PNG图片"), "PNG", ".png"},
}};

// --- JPEG: libjpeg reports fatal errors through error_exit, which must not return; it jumps
// back to the writer, whose frame holds nothing that needs a destructor.
struct JpegError {
    // manager must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, and
    // JpegErrorExit casts it to the whole record.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char text[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->text);
    std::longjmp(error->back, 1);
}

bool WriteJpeg(const TBitmap& picture, FILE* file, std::string& message)
{
    jpeg_compress_struct info;
    JpegError error;
    error.text[0] = '\0';
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // setjmp returns 0 on the first pass. A later longjmp from any libjpeg call below lands here
    // with the formatted message in error.text, and the compressor is destroyed before returning
    // false.
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        message = error.text;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.Width());
    info.image_height = static_cast<JDIMENSION>(picture.Height());
    info.input_components = 3;
    // The rows are read as stored, blue first, three bytes per pixel, matching input_components.
    info.in_color_space = JCS_EXT_BGR;
    // jpeg_set_defaults must come after in_color_space is set, because it picks its defaults from
    // it.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.ScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// --- PNG through libpng's simplified interface, which reports errors in the image record.
bool WritePng(const TBitmap& picture, FILE* file, std::string& message)
{
    png_image image;
    // The simplified interface expects a zeroed record, with opaque null, before the version is
    // set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width());
    image.height = static_cast<png_uint_32>(picture.Height());
    image.format = PNG_FORMAT_BGR;
    // The stride is taken from the bitmap, so rows with padding are stepped correctly.
    const bool written = png_image_write_to_stdio(&image, file, 0, picture.Bits(), picture.Stride(), nullptr) != 0;
    if (!written)
        message = image.message;
    png_image_free(&image);
    return written;
}

// --- GIF: a median-cut palette of 256 colours for the picture, then Floyd-Steinberg dithering
// onto it, so that gradients keep their look.
class TPaletteMatcher {
public:
    // The cache has 1 << 15 = 32768 cells, one per 5-bit-per-channel colour; -1 marks a cell not
    // yet looked up.
    explicit TPaletteMatcher(const std::vector<GifColorType>& palette) : m_palette(palette), m_cache(1 << 15, -1) {}

    // The palette entry nearest to the colour (looked up once per 5-bit-per-channel cell).
    int Nearest(int red, int green, int blue)
    {
        // Example: (200, 100, 50) gives 25 << 10 | 12 << 5 | 6 = 25990. Every colour in a cell
        // gets the entry found for the first colour seen in it.
        const int key = (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
        int& cached = m_cache[static_cast<size_t>(key)];
        if (cached >= 0)
            return cached;
        int best = 0;
        // The strict comparison below keeps the lower index when two entries are equally near.
        int bestDistance = 1 << 30;
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = red - m_palette[i].Red, dg = green - m_palette[i].Green, db = blue - m_palette[i].Blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance)
                best = static_cast<int>(i), bestDistance = distance;
        }
        cached = best;
        return best;
    }

private:
    const std::vector<GifColorType>& m_palette;
    std::vector<int> m_cache;
};

std::vector<GifByteType> DitherOnto(const TBitmap& picture, const std::vector<GifColorType>& palette)
{
    const int width = picture.Width(), height = picture.Height();
    std::vector<GifByteType> indices(static_cast<size_t>(width) * height);
    // The error carried to the current and the next row, per channel, in 1/16 steps.
    std::vector<int> current(static_cast<size_t>(width + 2) * 3, 0), next(current.size(), 0);
    TPaletteMatcher matcher(palette);
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = picture.ScanLine(y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < width; ++x, pixel += 3) {
            int want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(pixel[2 - c] + current[static_cast<size_t>(x + 1) * 3 + c] / 16, 0, 255);
            const int index = matcher.Nearest(want[0], want[1], want[2]);
            indices[static_cast<size_t>(y) * width + x] = static_cast<GifByteType>(index);
            const int got[3] = {palette[index].Red, palette[index].Green, palette[index].Blue};
            for (int c = 0; c < 3; ++c) {
                // The error is spread as 7 to the right, and 3, 5 and 1 to below-left, below and
                // below-right, all in sixteenths. Example: an error of 16 adds 112 to the right
                // cell, which adds 7 when that pixel is read.
                const int error = want[c] - got[c];
                current[static_cast<size_t>(x + 2) * 3 + c] += error * 7;
                next[static_cast<size_t>(x) * 3 + c] += error * 3;
                next[static_cast<size_t>(x + 1) * 3 + c] += error * 5;
                next[static_cast<size_t>(x + 2) * 3 + c] += error * 1;
            }
        }
        // After the swap, current holds the errors for the new row, and next is cleared at the
        // start of that row.
        current.swap(next);
    }
    return indices;
}

struct GifMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

bool WriteGif(const TBitmap& picture, const std::string& path, std::string& message)
{
    const size_t count = static_cast<size_t>(picture.Width()) * picture.Height();
    // The picture is split into planes for giflib's quantizer. unused receives the quantizer's
    // undithered indices, which are dropped because DitherOnto computes its own.
    std::vector<GifByteType> red(count), green(count), blue(count), unused(count);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* pixel = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, pixel += 3) {
            const size_t at = static_cast<size_t>(y) * picture.Width() + x;
            blue[at] = pixel[0];
            green[at] = pixel[1];
            red[at] = pixel[2];
        }
    }
    // In: the 256 colours asked for; out: the number the quantizer used.
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(picture.Width()), static_cast<unsigned>(picture.Height()), &colours,
                          red.data(), green.data(), blue.data(), unused.data(), palette.data()) != GIF_OK) {
        message = "Cannot choose the GIF palette";
        return false;
    }
    // Only the filled colours, at least one, are kept, so the matcher never picks a padding entry.
    // Afterwards the palette is padded back to 256 so the map fits 8-bit depth; the map is checked
    // for null below.
    palette.resize(static_cast<size_t>(std::max(colours, 1)));
    const std::vector<GifByteType> indices = DitherOnto(picture, palette);
    palette.resize(256, GifColorType{0, 0, 0});
    std::unique_ptr<ColorMapObject, GifMapDeleter> map(GifMakeMapObject(256, palette.data()));

    int error = 0;
    // false lets giflib overwrite the file that ReserveSnapshotName already created.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) {
        message = GifErrorString(error);
        return false;
    }
    // The screen uses 8-bit colour resolution, background index 0 and the global map; the image is
    // not interlaced and has no local map, so it uses the global one.
    bool ok = map && EGifPutScreenDesc(gif, picture.Width(), picture.Height(), 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.Width(), picture.Height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < picture.Height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(&indices[static_cast<size_t>(y) * picture.Width()]),
                         picture.Width()) == GIF_OK;
    if (!ok)
        message = GifErrorString(gif->Error);
    // Closing always runs, to free the handle; its error is reported only when everything before
    // it succeeded, so the first failure's message is kept.
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        ok = false;
        message = GifErrorString(error);
    }
    return ok;
}

// On success the pointer is released and fclose is called here, so fclose's result decides what is
// returned.
bool WriteThroughFile(const std::string& path, std::string& message,
                      bool (*write)(const TBitmap&, FILE*, std::string&), const TBitmap& picture)
{
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        message = std::strerror(errno);
        return false;
    }
    if (!write(picture, file.get(), message))
        return false;
    // fflush pushes the buffered bytes out so that write errors show up here; ferror also catches
    // errors that occurred while encoding.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        message = std::strerror(errno);
        return false;
    }
    return std::fclose(file.release()) == 0;
}

}  // namespace

const std::array<TSnapshotTypeEntry, 4>& SnapshotTypes() { return kTypes; }

// An unknown value falls back to the first entry, BMP.
const TSnapshotTypeEntry& SnapshotTypeOf(std::string_view value)
{
    for (const TSnapshotTypeEntry& entry : kTypes)
        if (entry.Value == value)
            return entry;
    return kTypes[0];
}

std::string ReserveSnapshotName(const std::string& folder, const std::string& base, std::string_view extension)
{
    for (int n = 1; n < 1000000; ++n) {
        const std::string path = folder + "/" + base + "_" + std::to_string(n) + std::string(extension);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A failed write removes path, including a file made by ReserveSnapshotName, and sets error to
// "Cannot write <path>: <message>"; on success, error is left untouched.
bool WriteSnapshot(const TBitmap& picture, TSnapshotType type, const std::string& path, std::string& error)
{
    bool written = false;
    std::string message;
    switch (type) {
    case TSnapshotType::Bmp:
        written = picture.SaveToBMP(path);
        if (!written)
            message = std::strerror(errno);
        break;
    case TSnapshotType::Jpg:
        written = WriteThroughFile(path, message, WriteJpeg, picture);
        break;
    case TSnapshotType::Png:
        written = WriteThroughFile(path, message, WritePng, picture);
        break;
    case TSnapshotType::Gif:
        written = WriteGif(picture, path, message);
        break;
    }
    if (!written) {
        std::remove(path.c_str());
        error = "Cannot write " + path + ": " + message;
    }
    return written;
}

}  // namespace vantrel
