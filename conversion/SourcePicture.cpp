/*
 * Turns a probed video stream into its picture as shown upright: the size, the display aspect and
 * the frame rate.
 */
#include "conversion/SourcePicture.h"

#include "media/AVProbe.h"

#include <utility>

namespace vantrel {

std::optional<TSourcePicture> SourcePictureOf(const TVideoStreamInfo& video)
{
    if (video.Width <= 0 || video.Height <= 0)
        return std::nullopt;
    TSourcePicture picture;
    picture.Width = video.Width;
    picture.Height = video.Height;
    // An unknown sample aspect (0) means square samples.
    picture.DisplayAspect = video.DisplayAspectRatio > 0 ? video.DisplayAspectRatio
                                                         : static_cast<double>(video.Width) / video.Height;
    // Example: a 1920x1080 picture at 16/9 whose turn swaps sides becomes 1080x1920 at 9/16.
    if (video.Turn.SwapsSides()) {
        std::swap(picture.Width, picture.Height);
        picture.DisplayAspect = 1 / picture.DisplayAspect;
    }
    // A zero or negative part leaves FrameRate at 0.
    if (video.FrameRateNum > 0 && video.FrameRateDen > 0)
        picture.FrameRate = static_cast<double>(video.FrameRateNum) / video.FrameRateDen;
    return picture;
}

}  // namespace vantrel
