/*
 * Holds the caption and filter-name tables behind DialogBoxes.h and TChoiceBox's state operations.
 * Lookups index the tables by enum value, so each table's order must follow BoxId and FilterBox.
 */
#include "profiles/DialogBoxes.h"

#include "profiles/UiText.h"

namespace vantrel {
namespace {

constexpr std::string_view kBoxCaptions[BoxCount] = {
    UI_TEXT("视频编码器："), UI_TEXT("视频比特率："),   UI_TEXT("视频分辨率："), UI_TEXT("视频帧率："),
    UI_TEXT("音频编码器："), UI_TEXT("音频比特率："),   UI_TEXT("音频采样率："), UI_TEXT("视频缩放模式："),
    UI_TEXT("音量调节："),   UI_TEXT("声道设置："),
};

struct TFilterText {
    std::string_view Caption;
    std::string_view Name;
};

// Each row pairs a check box caption with the engine filter name that FilterChain joins.
constexpr TFilterText kFilters[FilterBoxCount] = {
    {UI_TEXT("视频图像水平翻转"), "hflip"},
    {UI_TEXT("视频图像垂直翻转"), "vflip"},
    {UI_TEXT("视频显示底片效果"), "negate"},
};

}  // namespace

std::string_view BoxCaption(BoxId box)
{
    return kBoxCaptions[static_cast<int>(box)];
}

std::string TChoiceBox::Text() const
{
    // A Selected of -1 after Clear, or any index outside Items, yields an empty text instead of
    // reading past the list.
    if (Selected < 0 || Selected >= static_cast<int>(Items.size()))
        return {};
    return Items[Selected];
}

void TChoiceBox::Fill(std::span<const std::string_view> items, int selected)
{
    Items.assign(items.begin(), items.end());
    // The index is not checked here; Text guards it when read.
    Selected = selected;
}

void TChoiceBox::Clear()
{
    Items.clear();
    Selected = -1;
}

std::string_view FilterCaption(FilterBox filter)
{
    return kFilters[static_cast<int>(filter)].Caption;
}

std::string_view FilterName(FilterBox filter)
{
    return kFilters[static_cast<int>(filter)].Name;
}

}  // namespace vantrel
