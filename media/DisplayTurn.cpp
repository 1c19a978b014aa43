// Display matrices read as quarter turns and mirrors, and the filters that apply them.
#include "media/DisplayTurn.h"

#include <cmath>

namespace vantrel {

// The matrix maps a coded point (p, q) to the shown point (a p + c q, b p + d q) (plus an
// offset); its determinant is negative when the picture is mirrored. The larger pair of entries
// says whether the sides swap, and their signs which way the picture turns.
TDisplayTurn DisplayTurnOf(const int32_t matrix[9])
{
    const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    const double determinant = a * d - b * c;
    if (determinant == 0 || std::isnan(determinant))
        return {};
    const bool mirrored = determinant < 0;
    TDisplayTurn turn;
    turn.mirrored = mirrored;
    if (std::fabs(a) + std::fabs(d) >= std::fabs(b) + std::fabs(c))
        turn.degrees = (a < 0) != mirrored ? 180 : 0;
    else
        turn.degrees = (c < 0) != mirrored ? 90 : 270;
    return turn;
}

TDisplayTurn DisplayTurnOf(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    return DisplayTurnOf(reinterpret_cast<const int32_t*>(data));
}

std::string TDisplayTurn::FilterChain() const
{
    // A turn followed by a left-to-right mirror is one transpose for the quarter turns, a
    // single flip for the others.
    switch (degrees) {
    case 90:
        return mirrored ? "transpose=cclock_flip" : "transpose=clock";
    case 180:
        return mirrored ? "vflip" : "hflip,vflip";
    case 270:
        return mirrored ? "transpose=clock_flip" : "transpose=cclock";
    default:
        return mirrored ? "hflip" : "";
    }
}

}  // namespace vantrel
