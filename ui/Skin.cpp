/*
 * Turns a stored skin value into a window look. ApplySkin looks up the exact value in Looks. A
 * built-in look gives the window and its current children the shared Fusion proxy style with a
 * named palette. A file look loads the theme file as the window's style sheet. Two looks also
 * bring minimised windows back. SkinMenuEntries lists the menu captions with the values they
 * store, in menu order, which differs from the order of Looks.
 */
#include "ui/Skin.h"

#include "ui/SkinPalettes.h"

#include "base/ProgramFolder.h"
#include "media/FFmpegLogger.h"
#include "profiles/UiText.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <array>

namespace vantrel {
namespace {

// What one stored value selects: a built-in style or a theme file below the program folder.
struct TSkinLook {
    // The stored value, compared exactly with the string read from the settings.
    std::string_view Value;
    // A name for BuiltInPalette; when it is set, ThemeFile is not used.
    std::string_view BuiltInStyle;
    // A path relative to the program folder, joined to it with a slash.
    std::string_view ThemeFile;
    bool RestoreApplication;  // bring a minimised application back after the look changed
};

// Compared exactly and in this order; the first match wins.
constexpr std::array<TSkinLook, 18> Looks{{
    {"skin1", "MacOS", {}, false},
    {"skin2", {}, "skins/msn.sui", true},
    {"skin3", {}, "skins/mp10.sui", true},
    {"skin4", "WinXP", {}, false},
    {"skin5", "Protein", {}, false},
    {"skin6", {}, "skins/RealOne.sui", false},
    {"skin7", "DeepBlue", {}, false},
    {"skin8", "BlueGlass", {}, false},
    {"skin9", {}, "skins/Longhorn.sui", false},
    {"skin10", {}, "skins/DeepGreen.sui", false},
    {"skin11", {}, "skins/DeepOrange.sui", false},
    {"skin12", {}, "skins/GreenGlass.sui", false},
    {"skin13", {}, "skins/OneBlue.sui", false},
    {"skin14", {}, "skins/OneCyan.sui", false},
    {"skin15", {}, "skins/SportsBlack.sui", false},
    {"skin16", {}, "skins/xpgreen.sui", false},
    {"skin17", {}, "skins/royale.sui", false},
    {"skin18", {}, "skins/winter.sui", false},
}};

void ApplyBuiltInStyle(QWidget* window, std::string_view name)
{
    QPalette palette;
    // An unknown palette name leaves the window exactly as it was, style sheet included.
    if (!BuiltInPalette(name, palette))
        return;
    // A theme file's style sheet is dropped first, because a sheet is drawn over the style and the
    // palette.
    window->setStyleSheet(QString());
    // A widget's style does not pass to its children, so every existing child gets it too.
    QStyle* fusion = SkinFusionStyle();
    window->setStyle(fusion);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->setStyle(fusion);
    window->setPalette(palette);
}

void ApplyThemeFile(QWidget* window, const std::string& path)
{
    // Example: "skin6" reaches here as the program folder followed by /skins/RealOne.sui.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        FFLogger().LogMessage(nullptr, llWarning, "Skin theme file cannot be read, the window keeps its look: " + path);
        return;
    }
    // The whole file is read and decoded as UTF-8.
    const QString sheet = QString::fromUtf8(file.readAll());
    // A palette left by a built-in style would show through where the sheet says nothing.
    window->setPalette(QPalette());
    window->setStyleSheet(sheet);
}

void RestoreMinimisedWindows()
{
    // Only windows that are both shown and minimised are restored, so hidden windows stay hidden.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isMinimized())
            top->showNormal();
}

}  // namespace

std::span<const TSkinMenuEntry> SkinMenuEntries()
{
    // The array has static storage, so the returned span stays valid for the whole program.
    static constexpr std::array<TSkinMenuEntry, 17> Entries{{
        {UI_TEXT("微软MSN皮肤"), "skin2"},
        {UI_TEXT("冬天的色彩皮肤"), "skin18"},
        {UI_TEXT("WMP10皮肤"), "skin3"},
        {UI_TEXT("WinXP标准皮肤"), "skin4"},
        {UI_TEXT("Protein样式皮肤"), "skin5"},
        {UI_TEXT("RealOne风格皮肤"), "skin6"},
        {UI_TEXT("深蓝色皮肤"), "skin7"},
        {UI_TEXT("蓝色玻璃皮肤"), "skin8"},
        {UI_TEXT("Vista风格皮肤"), "skin9"},
        {UI_TEXT("Mac苹果皮肤"), "skin1"},
        {UI_TEXT("深绿色皮肤"), "skin10"},
        {UI_TEXT("桔红色皮肤"), "skin11"},
        {UI_TEXT("绿色玻璃皮肤"), "skin12"},
        {UI_TEXT("时尚蓝色blue皮肤"), "skin13"},
        {UI_TEXT("时尚的Cyan皮肤"), "skin14"},
        {UI_TEXT("运动黑色皮肤"), "skin15"},
        {UI_TEXT("XP绿色皮肤"), "skin16"},
    }};
    return Entries;
}

void ApplySkin(QWidget* window, const std::string& skinValue) { ApplySkin(window, skinValue, ShippedFilesFolder()); }

void ApplySkin(QWidget* window, const std::string& skinValue, const std::string& programFolder)
{
    // A null window returns at once, and a value that matches no entry falls out of the loop, so
    // neither case changes anything.
    if (!window)
        return;
    for (const TSkinLook& look : Looks) {
        if (look.Value != skinValue)
            continue;
        if (!look.BuiltInStyle.empty())
            ApplyBuiltInStyle(window, look.BuiltInStyle);
        else
            ApplyThemeFile(window, programFolder + "/" + std::string(look.ThemeFile));
        if (look.RestoreApplication)
            RestoreMinimisedWindows();
        // Every value appears once in Looks, so stopping at the first match skips no other look.
        return;
    }
}

}  // namespace vantrel
