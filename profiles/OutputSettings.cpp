/*
 * Implements the profile reset and the parsing of a frame-size text into width and height.
 */
#include "profiles/OutputSettings.h"

#include <charconv>
#include <utility>

namespace vantrel {

// Moves the three kept fields into a default-constructed record, then move-assigns it back, so
// every other field returns to its initializer.
void TOutputSettings::Reset()
{
    TOutputSettings fresh;
    fresh.FormatType = FormatType;
    fresh.SourceFile = std::move(SourceFile);
    fresh.CutMode = std::move(CutMode);
    *this = std::move(fresh);
}

std::optional<TFrameDimensions> FrameSizeDimensions(const std::string& frameSize)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* const end = frameSize.data() + frameSize.size();
    if (frameSize.empty() || !isDigit(frameSize.front()))
        return std::nullopt;
    TFrameDimensions dimensions;
    auto [afterWidth, widthError] = std::from_chars(frameSize.data(), end, dimensions.Width);
    // Needs a separator plus a digit after the width: "320*240 (...)" stops at '*', then reads
    // 240, while "320*" or "320" fail.
    if (widthError != std::errc() || end - afterWidth < 2 || !isDigit(afterWidth[1]))
        return std::nullopt;
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, dimensions.Height);
    if (heightError != std::errc())
        return std::nullopt;
    return dimensions;
}

}  // namespace vantrel
