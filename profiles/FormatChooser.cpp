/*
 * Tracks the active page and one optional selected position per page. Each non-empty selection is
 * written straight into the shared TOutputSettings.FormatType as the page's Base plus the
 * position. The constructor mirrors the start-up filling, and StartOn can then move to the last
 * confirmed format. GoOn hands control to the settings dialog and sets visibility from its answer.
 * Show and Cancel set the result the main window reads.
 */
#include "profiles/FormatChooser.h"

#include "profiles/Catalogue.h"

#include <utility>

namespace vantrel {
namespace {

// The audio page gets no selection at construction; it gets one only through SwitchToPage or
// StartOn.
constexpr int kAudioPage = 3;
// The order in which start-up fills the page lists.
constexpr int kFillOrder[] = {2, 1, 3, 0};

}  // namespace

TFormatChooser::TFormatChooser(TOutputSettings& settings, ShowMessageFunction showMessage,
                               RunSettingsDialog runSettingsDialog)
    : m_settings(settings),
      m_showMessage(std::move(showMessage)),
      m_runSettingsDialog(std::move(runSettingsDialog))
{
    // Page 0 comes last in the fill order, so FormatType ends as page 0's Base.
    for (int page : kFillOrder) {
        if (page != kAudioPage)
            Select(page, 0);
    }
    m_activePage = 0;
}

void TFormatChooser::Select(int page, std::optional<int> position)
{
    // Clearing a selection leaves FormatType at its previous value.
    m_selected[page] = position;
    if (position)
        m_settings.FormatType = CataloguePages()[page].Base + *position;
}

void TFormatChooser::StartOn(int formatType)
{
    for (int page = 0; page < CataloguePageCount; ++page) {
        const TCataloguePage& entries = CataloguePages()[page];
        const int position = formatType - entries.Base;
        // The first page whose range holds formatType wins.
        if (position >= 0 && position < entries.EntryCount()) {
            m_activePage = page;
            Select(page, position);
            return;
        }
    }
}

void TFormatChooser::Show()
{
    m_result = ChooserGoOn;
    m_visible = true;
}

void TFormatChooser::SwitchToPage(int page)
{
    // A page number outside 0..3 is ignored and changes nothing.
    if (page < 0 || page >= CataloguePageCount)
        return;
    m_activePage = page;
    Select(page, 0);
}

void TFormatChooser::SelectEntry(int position)
{
    // A position outside the active page's entries counts as a click on empty space: the selection
    // is cleared and the prompt is shown.
    if (position < 0 || position >= CataloguePages()[m_activePage].EntryCount()) {
        ClickEmptySpace();
        return;
    }
    Select(m_activePage, position);
}

void TFormatChooser::ClickEmptySpace()
{
    Select(m_activePage, std::nullopt);
    if (m_showMessage)
        m_showMessage(NoFormatSelectedMessage, MessageTitle);
}

void TFormatChooser::GoOn()
{
    const std::optional<int> position = m_selected[m_activePage];
    if (!position) {
        if (m_showMessage)
            m_showMessage(NoFormatSelectedMessage, MessageTitle);
        return;
    }
    // The number handed on is always the one selected on the visible page.
    Select(m_activePage, position);
    m_visible = false;
    // With no dialog callback, confirmed is false and the chooser shows again. After a
    // confirmation the result stays "1", as set by Show.
    const bool confirmed = m_runSettingsDialog && m_runSettingsDialog();
    m_visible = !confirmed;
}

void TFormatChooser::Cancel()
{
    // Hidden with result "2".
    m_result = ChooserCancelled;
    m_visible = false;
}

}  // namespace vantrel
