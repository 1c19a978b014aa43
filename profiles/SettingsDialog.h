// TSettingsDialog: the view-independent model of the output-settings dialog "选项设置".
#pragma once

#include "conversion/ComponentOptions.h"
#include "profiles/CutFields.h"
#include "profiles/DialogBoxes.h"
#include "profiles/MessageBox.h"
#include "profiles/OutputSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

// What the dialog needs from outside the profiles: a duration probe of the source (opened as the
// conversion component opens it; the duration in microseconds, or nothing when it cannot be
// opened) and message boxes.
struct TSettingsDialogServices {
    std::function<std::optional<int64_t>(const TInputOptions& source)> ProbeDuration;
    ShowMessageFunction ShowMessage;
};

enum class ConfirmOutcome {
    Closed,     // OutputSettings is complete; the dialog and the chooser close
    StaysOpen,  // a cut message was shown; the user corrects and confirms again
};

class TSettingsDialog {
public:
    // The dialog writes into the settings record the main window owns.
    TSettingsDialog(TOutputSettings& settings, TSettingsDialogServices services);

    // Showing: clear the boxes and filters, fill the lists for settings.FormatType
    // (FillOptionLists), then probe the source's duration for the cut fields.
    void Show(const std::string& outputFolder);
    // Fills the boxes from the per-format table and writes OutputFile, OutputExt, OutputFormat
    // and TvStandard. Returns false, leaving the boxes empty, for a FormatType without a row.
    bool FillOptionLists(const std::string& outputFolder);

    const std::string& SourceField() const { return m_sourceField; }
    const TChoiceBox& Box(BoxId box) const { return m_boxes[static_cast<int>(box)]; }
    const TCheckBox& Filter(FilterBox filter) const { return m_filters[static_cast<int>(filter)]; }
    TCutFields& Cut() { return m_cut; }
    const TCutFields& Cut() const { return m_cut; }
    const std::string& DiscTarget() const { return m_discTarget; }
    bool AudioOnly() const { return m_audioOnly; }

    // The user picks an item of an enabled box. A pick in the video encoder box runs the
    // codec-change rule.
    void UserSelects(BoxId box, int index);
    void SetFilterChecked(FilterBox filter, bool checked);
    // The key filter of the six time fields: true when the key may be typed; otherwise the
    // refusal message is shown.
    bool FilterTimeFieldKey(char32_t key);

    // "确定": the chosen items into OutputSettings, then the cut checks. Stays open without
    // writing anything when the boxes were never filled (a FormatType without a row).
    ConfirmOutcome ConfirmSettings();

private:
    TChoiceBox& MutableBox(BoxId box) { return m_boxes[static_cast<int>(box)]; }
    void Clear();
    void EnterVideoMode(bool video);
    void ProbeSourceDuration();

    TOutputSettings& m_settings;
    TSettingsDialogServices m_services;
    std::string m_outputFolder;
    std::string m_sourceField;
    std::array<TChoiceBox, BoxCount> m_boxes;
    std::array<TCheckBox, FilterBoxCount> m_filters;
    TCutFields m_cut;
    std::string m_discTarget;
    bool m_audioOnly = false;
    bool m_filled = false;
};

}  // namespace vantrel
