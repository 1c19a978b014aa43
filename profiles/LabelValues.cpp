/*
 * Turns the item texts chosen in the settings dialog's boxes into the values TOutputSettings
 * stores. Channels and aspect use fixed label tables, and volume is matched by position against a
 * parallel table. A small decimal parser scales kbit/s numbers to bit/s. Texts that match nothing
 * fall back to empty strings, "256" or the bitrate sentinels.
 */
#include "profiles/LabelValues.h"

#include "profiles/OptionLists.h"
#include "profiles/OutputSettings.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace vantrel {
namespace {

struct TLabelValue {
    std::string_view Label;
    std::string_view Value;
};

constexpr TLabelValue kChannels[] = {{"立体声", "2"}, {"单声道", "1"}};
constexpr TLabelValue kAspects[] = {{"普通视频4:3模式", "4:3"}, {"宽屏视频16:9模式", "16:9"}};

// 256 x the factor of each item of the volume list V, in V's order, rounded to the nearest
// integer: "降低 p%" is 1 - p/100, "增加 p%" is 1 + p/100, "增加 n倍" is 1 + n.
constexpr std::string_view kVolumeByItem[] = {
    "0",   "26",  "51",  "77",  "102", "128", "154", "179", "205", "230",  "256",  "282",  "307", "333",
    "358", "384", "410", "435", "461", "486", "512", "640", "768", "1024", "1280", "1536", "1792", "2048",
};

// Linear search for the first row whose label equals the text exactly, with no trimming, so an
// item carrying extra spaces gets the empty result.
std::string ValueOf(std::span<const TLabelValue> table, std::string_view label)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [label](const TLabelValue& row) { return row.Label == label; });
    return found == table.end() ? std::string() : std::string(found->Value);
}

// A decimal number "12" or "12.25" times 1000, exact to the thousandth; empty for other text.
std::optional<int64_t> ThousandTimes(std::string_view text)
{
    int64_t whole = 0;
    int64_t thousandths = 0;
    int fractionDigits = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    // Example "12.2": whole is 12 and thousandths is 2 after one fraction digit, padded below to
    // 200, giving 12200. A second '.' or any other character, including a space, rejects the text.
    for (char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!seenPoint) {
                whole = whole * 10 + (c - '0');
                // Capping the whole part keeps the result at most 2,000,000,999, inside int32_t,
                // so callers can narrow it without overflow.
                if (whole > 2'000'000)
                    return std::nullopt;
            } else if (fractionDigits < 3) {
                // Fraction digits past the third are accepted but dropped, so "1.23456" gives
                // 1234.
                thousandths = thousandths * 10 + (c - '0');
                ++fractionDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    for (; fractionDigits < 3; ++fractionDigits)
        thousandths *= 10;
    return whole * 1000 + thousandths;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ChannelsValue(std::string_view item)
{
    return ValueOf(kChannels, item);
}

std::string SampleRateValue(std::string_view item)
{
    return item == "自动音频采样率" ? std::string("AUTO") : std::string(item);
}

int32_t AudioBitrateValue(std::string_view item)
{
    const std::optional<int64_t> bitrate = ThousandTimes(item);
    return bitrate ? static_cast<int32_t>(*bitrate) : BitrateAutomatic;
}

std::string FrameSizeValue(std::string_view item)
{
    return item == "保持原分辨率" || item == "无" ? std::string() : std::string(item);
}

std::string FrameRateValue(std::string_view item)
{
    return item == "保持原帧速率" || item == "无" ? std::string() : std::string(item);
}

std::string AspectValue(std::string_view item)
{
    return ValueOf(kAspects, item);
}

int32_t VideoBitrateValue(std::string_view item)
{
    const size_t unit = item.find("kbps");
    if (unit == std::string_view::npos)
        return BitrateNotGiven;
    // For an item such as "192 kbps (...)" the text before "kbps" is "192 ", trimmed to "192";
    // items written with or without a space before the note parse alike.
    const std::string_view number = TrimBlanks(item.substr(0, unit));
    // A decimal point is refused here, so a video bitrate must be a whole number of kbit/s.
    const std::optional<int64_t> bitrate = number.find('.') == std::string_view::npos
                                               ? ThousandTimes(number)
                                               : std::nullopt;
    return bitrate ? static_cast<int32_t>(*bitrate) : BitrateNotGiven;
}

std::string VolumeValue(std::string_view item)
{
    static_assert(std::size(kVolumeByItem) == 28);
    // The factor table is indexed by the item's position in V, so both must keep the same order
    // and length; the assertion checks only the table's length. Example: index 10, the unchanged
    // item, gives "256".
    const std::span<const std::string_view> labels = lists::V.Items;
    const auto found = std::find(labels.begin(), labels.end(), item);
    if (found == labels.end())
        return "256";
    return std::string(kVolumeByItem[found - labels.begin()]);
}

}  // namespace vantrel
