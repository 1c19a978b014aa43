// TDisplayTurn: how a video stream's pictures are turned and mirrored for display, as its display
// matrix says (phones record upright video as landscape pictures with such a matrix).
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>

namespace vantrel {

struct TDisplayTurn {
    int degrees = 0;        // clockwise: 0, 90, 180 or 270
    bool mirrored = false;  // left to right, after the turn

    bool Any() const { return degrees != 0 || mirrored; }
    // A quarter turn: the shown picture's width is the coded height.
    bool SwapsSides() const { return degrees == 90 || degrees == 270; }
    // The libavfilter chain that makes a coded picture look as shown ("transpose=clock",
    // "hflip,vflip"), empty when nothing is to be done.
    std::string FilterChain() const;

    bool operator==(const TDisplayTurn&) const = default;
};

// The turn of a 3x3 display matrix (the libraries' layout, 16.16 fixed point), to the nearest
// quarter turn; none for a singular matrix.
TDisplayTurn DisplayTurnOf(const int32_t matrix[9]);
// The turn the stream's display-matrix side data asks for; none without one.
TDisplayTurn DisplayTurnOf(const AVStream& stream);

}  // namespace vantrel
