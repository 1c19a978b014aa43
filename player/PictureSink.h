// TPictureSink: a display the player's host draws itself; the player hands it finished pictures.
#pragma once

#include <cstdint>

namespace vantrel {

// The player draws each picture (scaled, letterboxed, the audio views too) into a 32-bit ARGB
// picture of the sink's drawing size and hands it over; the host shows it however it draws.
// Present and Clear are called on the player's event-loop thread: they copy what they need and
// return at once, never waiting for the host's own thread.
class TPictureSink {
public:
    virtual ~TPictureSink() = default;

    // The size to draw at, in the host's physical pixels; may change at any time (any thread).
    virtual void DrawingSize(int& width, int& height) const = 0;
    // A finished picture: `height` rows of `width` pixels, each 0xffRRGGBB in native byte order,
    // `stride` bytes apart. Valid only during the call.
    virtual void Present(const uint8_t* pixels, int width, int height, int stride) = 0;
    // Nothing is shown any more (the file has closed).
    virtual void Clear() = 0;
};

}  // namespace vantrel
