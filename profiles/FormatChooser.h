// TFormatChooser: the view-independent model of the format chooser "选择转换格式".
#pragma once

#include "profiles/MessageBox.h"
#include "profiles/OutputSettings.h"
#include "profiles/UiText.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr const char* ChooserGoOn = "1";
inline constexpr const char* ChooserCancelled = "2";
inline constexpr std::string_view NoFormatSelectedMessage =
    UI_TEXT("请选择一个要转换的类型,然后点击“下一步”按钮！");

// The chooser exists once; between showings it is hidden and keeps its active page and its
// selections. Pages are numbered 0..3 in tab order (see CataloguePages()).
class TFormatChooser {
public:
    // Runs the settings dialog modally for OutputSettings.FormatType; true when the user
    // confirmed it (both dialogs close), false when cancelled (the chooser shows again).
    using RunSettingsDialog = std::function<bool()>;

    // Fills the four lists (pages 3, 2, 4, 1), selecting the first entry of every page but the
    // audio page; page 1 is active, so FormatType is 500.
    TFormatChooser(TOutputSettings& settings, ShowMessageFunction showMessage,
                   RunSettingsDialog runSettingsDialog);

    // Makes the entry of `formatType` the selected one of the active page (the format last
    // confirmed, at start-up); an unknown number changes nothing.
    void StartOn(int formatType);

    // Showing: ChooserResult := "1"; nothing else is reset.
    void Show();
    bool Visible() const { return m_visible; }

    int ActivePage() const { return m_activePage; }
    std::optional<int> SelectedPosition(int page) const { return m_selected.at(page); }

    // Switching pages selects the new page's first entry.
    void SwitchToPage(int page);
    // A click on an entry of the active page.
    void SelectEntry(int position);
    // A click that leaves no entry selected shows the prompt.
    void ClickEmptySpace();
    // "下一步" or a double-click: without a selection the prompt; otherwise the chooser hides
    // and runs the settings dialog.
    void GoOn();
    // "取消". Closing the window through its frame counts as cancelling, so the main window
    // never goes on without a confirmed format.
    void Cancel();

    // Read by the main window after the chooser closes: "1" go on, "2" cancelled.
    const std::string& ChooserResult() const { return m_result; }

private:
    void Select(int page, std::optional<int> position);

    TOutputSettings& m_settings;
    ShowMessageFunction m_showMessage;
    RunSettingsDialog m_runSettingsDialog;
    int m_activePage = 0;
    std::array<std::optional<int>, 4> m_selected;
    std::string m_result{ChooserGoOn};
    bool m_visible = false;
};

}  // namespace vantrel
