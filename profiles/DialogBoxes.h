// The settings dialog's ten drop-down boxes and three filter check boxes: ids, captions, state.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The boxes in the order the dialog fills them.
enum class BoxId {
    VideoEncoder,
    VideoBitrate,
    FrameSize,
    FrameRate,
    AudioEncoder,
    AudioBitrate,
    SampleRate,
    Aspect,
    Volume,
    Channels,
};
inline constexpr int BoxCount = 10;

// "视频编码器：", "视频比特率：", ...
std::string_view BoxCaption(BoxId box);

// A drop-down list without free text; its value is the text of the chosen item.
struct TChoiceBox {
    std::vector<std::string> Items;
    int Selected = -1;
    bool Enabled = true;

    // The chosen item's text, or empty when nothing is chosen.
    std::string Text() const;
    void Fill(std::span<const std::string_view> items, int selected);
    void Clear();

    bool operator==(const TChoiceBox&) const = default;
};

enum class FilterBox { HorizontalFlip, VerticalFlip, Negative };
inline constexpr int FilterBoxCount = 3;

// "视频图像水平翻转", "视频图像垂直翻转", "视频显示底片效果".
std::string_view FilterCaption(FilterBox filter);
// The engine filter each check box adds: "hflip", "vflip", "negate".
std::string_view FilterName(FilterBox filter);

struct TCheckBox {
    bool Checked = false;
    bool Enabled = true;

    bool operator==(const TCheckBox&) const = default;
};

// The items a user picked in the boxes and the filters they set, for one format: what the dialog
// starts on the next time that format is chosen.
struct TUserChoices {
    int FormatType = 0;
    std::array<std::string, BoxCount> Boxes;  // empty: left at the dialog's default
    std::array<bool, FilterBoxCount> Filters{};

    bool operator==(const TUserChoices&) const = default;
};

}  // namespace vantrel
