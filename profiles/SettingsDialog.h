// TSettingsDialog: the view-independent model of the output-settings dialog "选项设置".
#pragma once

#include "conversion/ComponentOptions.h"
#include "conversion/SourcePicture.h"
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

// What a probe of the source found: its duration in microseconds and its pictures, each
// nothing when unknown (a source that cannot be opened, a sound file).
struct TSourceFacts {
    std::optional<int64_t> DurationUs;
    std::optional<TSourcePicture> Picture;
};

// What the dialog needs from outside the profiles: a probe of the source (opened as the
// conversion component opens it) and message boxes.
struct TSettingsDialogServices {
    std::function<TSourceFacts(const TInputOptions& source)> ProbeSource;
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
    // (FillOptionLists), then probe the source: its duration for the cut fields, its pictures for
    // the defaults of size, rate and aspect, which follow the source's shape and rate. False when
    // the format has no row (the boxes stay empty).
    bool Show(const std::string& outputFolder);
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
    // What the user picked since the dialog showed, each box's latest pick.
    TUserChoices UserChoices() const;
    // Picks earlier choices again (the video encoder first, whose rule refills other boxes) when
    // they were made for this format; an item the boxes no longer offer is left out.
    void RestoreUserChoices(const TUserChoices& choices);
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
    void ProbeSource();

    TOutputSettings& m_settings;
    TSettingsDialogServices m_services;
    std::string m_outputFolder;
    std::string m_sourceField;
    std::array<TChoiceBox, BoxCount> m_boxes;
    std::array<TCheckBox, FilterBoxCount> m_filters;
    std::array<bool, BoxCount> m_userPicked{};
    std::array<bool, FilterBoxCount> m_userFiltered{};
    TCutFields m_cut;
    std::string m_discTarget;
    bool m_audioOnly = false;
    bool m_filled = false;
};

}  // namespace vantrel
