// Fuzz target: decoding arbitrary bytes and converting their pictures: frame-rate sync
// (duplicates and drops), cropping and scaling (also after a size change in mid-stream), the
// filter graph, deinterlacing, and the picture hook with its conversion to RGB and back. The
// input's length chooses one of four settings.
#include "EngineRun.h"

using vantrel::fuzz::OptionList;

namespace {

void Hook(vantrel::TCustomFFmpeg& job)
{
    job.OnCustomHook = [](vantrel::TCustomFFmpeg*, vantrel::TBitmap& bitmap, bool&, bool& update, int64_t, int) {
        // Draw a little, so that the picture goes back through the conversion from RGB.
        if (bitmap.Width() > 0 && bitmap.Height() > 0)
            bitmap.ScanLine(0)[0] ^= 0xff;
        update = true;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const OptionList kSettings[] = {
        {{"an", "1"}, {"vcodec", "rawvideo"}, {"s", "64x48"}, {"r", "10"}, {"vsync", "1"}, {"vframes", "60"}},
        {{"an", "1"}, {"vcodec", "rawvideo"}, {"s", "32x32"}, {"croptop", "2"}, {"cropleft", "2"}, {"vframes", "60"}},
        {{"an", "1"}, {"vcodec", "rawvideo"}, {"vf", "hflip"}, {"deinterlace", "1"}, {"vframes", "60"}},
        {{"an", "1"}, {"vcodec", "rawvideo"}, {"pix_fmt", "rgb24"}, {"s", "48x36"}, {"vframes", "60"}},
    };
    const size_t variant = size % 4;
    vantrel::fuzz::RunEngine(data, size, kSettings[variant], "pictures.nut", variant == 3 ? Hook : nullptr);
    return 0;
}
