// Display matrices as the libraries build them (a clockwise turn, then a mirror) read back as the
// same turn, and an odd matrix read as the nearest quarter turn.
#include "media/DisplayTurn.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/display.h>
}

using namespace vantrel;

namespace {

TEST(DisplayTurn, MatricesOfTheLibrariesReadBackAsTheirTurn)
{
    for (const int degrees : {0, 90, 180, 270})
        for (const bool mirrored : {false, true}) {
            int32_t matrix[9];
            av_display_rotation_set(matrix, degrees);
            av_display_matrix_flip(matrix, mirrored, 0);
            const TDisplayTurn turn = DisplayTurnOf(matrix);
            EXPECT_EQ(turn, (TDisplayTurn{degrees, mirrored})) << degrees << (mirrored ? " mirrored" : "");
            EXPECT_EQ(turn.FilterChain().empty(), degrees == 0 && !mirrored);
        }
    int32_t slightlyOff[9];
    av_display_rotation_set(slightlyOff, 93);
    EXPECT_EQ(DisplayTurnOf(slightlyOff), (TDisplayTurn{90, false}));
    const int32_t singular[9] = {};
    EXPECT_FALSE(DisplayTurnOf(singular).Any());
}

}  // namespace
