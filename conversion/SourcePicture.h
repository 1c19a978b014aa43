// TSourcePicture: a source's pictures as a viewer sees them (turned upright), which the settings
// dialog's defaults follow so that an output keeps the picture's shape.
#pragma once

#include <optional>

namespace vantrel {

struct TVideoStreamInfo;

struct TSourcePicture {
    int Width = 0;             // as shown, after the display turn
    int Height = 0;
    double DisplayAspect = 0;  // shown width / shown height, sample aspect included
    double FrameRate = 0;      // frames per second; 0 when unknown
};

// The first video stream's picture; nothing for a stream without a usable size.
std::optional<TSourcePicture> SourcePictureOf(const TVideoStreamInfo& video);

}  // namespace vantrel
