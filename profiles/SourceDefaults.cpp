#include "profiles/SourceDefaults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace vantrel {
namespace {

// Shapes this close count as one. Sizes need it too: some containers (FLV, SWF) keep no sample
// aspect, so a size is shown with square samples whatever the aspect mode says.
constexpr double kShapeTolerance = 0.02;
// An item of the source's shape replaces the default only when near it in pixels (at most twice
// or half as many); else the default's own size is kept at the source's shape.
constexpr double kAreaRatioLimit = 2.0;
// Rates this close are one rate: "23.97" and "23.98" both stand for 24000/1001.
constexpr double kRateTolerance = 0.005;

bool Near(double a, double b, double tolerance)
{
    return a > 0 && b > 0 && std::abs(a / b - 1) <= tolerance;
}

struct TSize {
    int Width;
    int Height;
    double Shape() const { return static_cast<double>(Width) / Height; }
    double Area() const { return static_cast<double>(Width) * Height; }
};

// The width and height an item begins with ("480*272  (PSP ...)"); nothing for "保持原分辨率".
std::optional<TSize> SizeOf(std::string_view item)
{
    int width = 0;
    int height = 0;
    const char* end = item.data() + item.size();
    const auto first = std::from_chars(item.data(), end, width);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != '*')
        return std::nullopt;
    const auto second = std::from_chars(first.ptr + 1, end, height);
    if (second.ec != std::errc() || width <= 0 || height <= 0)
        return std::nullopt;
    return TSize{width, height};
}

std::optional<double> RateOf(std::string_view item)
{
    double rate = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), rate);
    if (error != std::errc() || end != item.data() + item.size() || rate <= 0)
        return std::nullopt;
    return rate;
}

// The display aspect an aspect item asks for; 0 for "无" and KeepShapeItem.
double ModeShape(std::string_view item)
{
    if (item == "普通视频4:3模式")
        return 4.0 / 3.0;
    if (item == "宽屏视频16:9模式")
        return 16.0 / 9.0;
    return 0;
}

void SelectOrAdd(TChoiceBox& box, const std::string& item, int insertAt)
{
    for (int i = 0; i < static_cast<int>(box.Items.size()); ++i) {
        if (box.Items[i] == item) {
            box.Selected = i;
            return;
        }
    }
    box.Items.insert(box.Items.begin() + insertAt, item);
    box.Selected = insertAt;
}

void FitAspect(double shape, TChoiceBox& aspect)
{
    bool offersModes = false;
    for (int i = 0; i < static_cast<int>(aspect.Items.size()); ++i)
        offersModes = offersModes || ModeShape(aspect.Items[i]) > 0;
    if (!offersModes || Near(ModeShape(aspect.Text()), shape, kShapeTolerance))
        return;
    for (int i = 0; i < static_cast<int>(aspect.Items.size()); ++i) {
        if (Near(ModeShape(aspect.Items[i]), shape, kShapeTolerance)) {
            aspect.Selected = i;
            return;
        }
    }
    SelectOrAdd(aspect, std::string(KeepShapeItem), static_cast<int>(aspect.Items.size()));
}

// The item of the source's shape nearest in size to the default; else the default's longer side
// kept, the other side at the source's shape (even, as encoders want).
void FitFrameSize(double shape, TChoiceBox& frameSize)
{
    const std::optional<TSize> chosen = SizeOf(frameSize.Text());
    if (!chosen || Near(chosen->Shape(), shape, kShapeTolerance))
        return;  // "保持原分辨率" follows the source by itself
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < static_cast<int>(frameSize.Items.size()); ++i) {
        const std::optional<TSize> size = SizeOf(frameSize.Items[i]);
        if (!size || !Near(size->Shape(), shape, kShapeTolerance))
            continue;
        const double distance = std::abs(std::log(size->Area() / chosen->Area()));
        if (distance <= std::log(kAreaRatioLimit) && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0) {
        frameSize.Selected = best;
        return;
    }
    const int longSide = std::max(chosen->Width, chosen->Height);
    // Whole first, then even (up): a shape read as a float (1.7777778) gives the same side as 16/9.
    const auto even = [](double side) {
        const int whole = std::max(2, static_cast<int>(std::lround(side)));
        return whole + whole % 2;
    };
    const TSize fitted = shape >= 1 ? TSize{longSide, even(longSide / shape)} : TSize{even(longSide * shape), longSide};
    SelectOrAdd(frameSize, std::to_string(fitted.Width) + "*" + std::to_string(fitted.Height),
                frameSize.Selected + 1);
}

void FitFrameRate(double rate, TChoiceBox& frameRate)
{
    const std::optional<double> chosen = RateOf(frameRate.Text());
    if (rate <= 0 || !chosen || Near(*chosen, rate, kRateTolerance))
        return;  // "保持原帧速率" follows the source by itself
    int best = -1;
    for (int i = 0; i < static_cast<int>(frameRate.Items.size()); ++i) {
        const std::optional<double> offered = RateOf(frameRate.Items[i]);
        if (offered && Near(*offered, rate, kRateTolerance) &&
            (best < 0 || std::abs(*offered - rate) < std::abs(*RateOf(frameRate.Items[best]) - rate)))
            best = i;
    }
    if (best >= 0)
        frameRate.Selected = best;
}

}  // namespace

void FitDefaultsToSource(const TSourcePicture& source, TChoiceBox& frameSize, TChoiceBox& frameRate,
                         TChoiceBox& aspect)
{
    if (source.DisplayAspect > 0) {
        FitAspect(source.DisplayAspect, aspect);
        FitFrameSize(source.DisplayAspect, frameSize);
    }
    FitFrameRate(source.FrameRate, frameRate);
}

}  // namespace vantrel
