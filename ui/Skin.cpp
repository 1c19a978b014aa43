#include "ui/Skin.h"

#include <array>

namespace vantrel {

std::span<const TSkinMenuEntry> SkinMenuEntries()
{
    static constexpr std::array<TSkinMenuEntry, 17> Entries{{
        {"微软MSN皮肤", "skin2"},
        {"冬天的色彩皮肤", "skin18"},
        {"WMP10皮肤", "skin3"},
        {"WinXP标准皮肤", "skin4"},
        {"Protein样式皮肤", "skin5"},
        {"RealOne风格皮肤", "skin6"},
        {"深蓝色皮肤", "skin7"},
        {"蓝色玻璃皮肤", "skin8"},
        {"Vista风格皮肤", "skin9"},
        {"Mac苹果皮肤", "skin1"},
        {"深绿色皮肤", "skin10"},
        {"桔红色皮肤", "skin11"},
        {"绿色玻璃皮肤", "skin12"},
        {"时尚蓝色blue皮肤", "skin13"},
        {"时尚的Cyan皮肤", "skin14"},
        {"运动黑色皮肤", "skin15"},
        {"XP绿色皮肤", "skin16"},
    }};
    return Entries;
}

// The looks themselves come with the skins work; until then every window keeps its design.
void ApplySkin(QWidget*, const std::string&) {}

}  // namespace vantrel
