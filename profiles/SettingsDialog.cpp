/*
 * Drives the settings dialog model over one TOutputSettings record. Show clears the boxes, fills
 * them from the format's table row and probes the source. The user's picks and filter toggles then
 * update the boxes, and ConfirmSettings writes everything into the record and validates the cut.
 * UserChoices and RestoreUserChoices carry explicit picks from one dialogue to the next, but only
 * within the same format. Every use of a service hook first checks that it is set.
 */
#include "profiles/SettingsDialog.h"

#include "conversion/OutputNaming.h"
#include "profiles/ConfirmSettings.h"
#include "profiles/EncoderLabels.h"
#include "profiles/EngineOptions.h"
#include "profiles/FormatTable.h"
#include "profiles/SourceDefaults.h"

#include <algorithm>

#include <utility>

namespace vantrel {
namespace {

// The boxes and check boxes that only make sense for an output with video.
constexpr BoxId kVideoBoxes[] = {BoxId::VideoEncoder, BoxId::VideoBitrate, BoxId::FrameSize,
                                 BoxId::FrameRate, BoxId::Aspect};

}  // namespace

TSettingsDialog::TSettingsDialog(TOutputSettings& settings, TSettingsDialogServices services)
    : m_settings(settings), m_services(std::move(services))
{
}

bool TSettingsDialog::Show(const std::string& outputFolder)
{
    Clear();
    const bool filled = FillOptionLists(outputFolder);
    // The probe runs even when no table row matched, so the cut still gets a whole-source
    // proposal; only fitting the defaults depends on the fill.
    ProbeSource();
    return filled;
}

void TSettingsDialog::Clear()
{
    m_sourceField.clear();
    for (TChoiceBox& box : m_boxes)
        box.Clear();
    for (TCheckBox& filter : m_filters)
        filter.Checked = false;
    // Forgetting earlier picks keeps UserChoices from reporting selections made in a previous
    // dialogue.
    m_userPicked.fill(false);
    m_userFiltered.fill(false);
    m_settings.VideoFilters.clear();
    m_settings.VideoTag.clear();
}

void TSettingsDialog::EnterVideoMode(bool video)
{
    for (BoxId box : kVideoBoxes)
        MutableBox(box).Enabled = video;
    for (TCheckBox& filter : m_filters)
        filter.Enabled = video;
    m_audioOnly = !video;
}

bool TSettingsDialog::FillOptionLists(const std::string& outputFolder)
{
    m_outputFolder = outputFolder;
    m_sourceField = m_settings.SourceFile;
    // Re-enables the video boxes first, so a previous audio-only format does not leave them
    // disabled.
    EnterVideoMode(true);
    m_settings.OutputFormat.clear();
    m_discTarget.clear();
    m_settings.TvStandard.clear();

    const TFormatRow* row = FindFormatRow(m_settings.FormatType);
    // With no row, m_filled stays false, which makes ConfirmSettings stay open and
    // RestoreUserChoices do nothing.
    m_filled = row != nullptr;
    if (!m_filled)
        return false;
    m_settings.OutputFile = OutputPathFor(outputFolder, m_sourceField, std::string(row->FileExtension));
    m_settings.OutputExt = row->OutputExt;
    // Box indices run from 0 to BoxCount-1 in BoxId order, and each box takes its list and default
    // from the row.
    for (int i = 0; i < BoxCount; ++i) {
        const TBoxContents contents = BoxContents(*row, static_cast<BoxId>(i));
        m_boxes[i].Fill(contents.Items, contents.Default);
    }
    if (row->Special == SpecialMark::QuickTime)
        m_settings.OutputFormat = "mov";
    m_discTarget = DiscTargetOf(row->Special);
    if (row->Special == SpecialMark::AudioOnly)
        EnterVideoMode(false);
    return true;
}

void TSettingsDialog::ProbeSource()
{
    TSourceFacts facts;
    if (m_services.ProbeSource)
        facts = m_services.ProbeSource(SourceInputOptions(m_sourceField));
    m_cut.ProposeWholeSource(facts.DurationUs);
    // Defaults are fitted to the source picture only for a filled format that has video.
    if (m_filled && !m_audioOnly && facts.Picture)
        FitDefaultsToSource(*facts.Picture, MutableBox(BoxId::FrameSize), MutableBox(BoxId::FrameRate),
                            MutableBox(BoxId::Aspect));
}

void TSettingsDialog::UserSelects(BoxId box, int index)
{
    TChoiceBox& chosen = MutableBox(box);
    // Disabled boxes and out-of-range indices are ignored, so replayed choices cannot select into
    // a disabled video box.
    if (!chosen.Enabled || index < 0 || index >= static_cast<int>(chosen.Items.size()))
        return;
    chosen.Selected = index;
    m_userPicked[static_cast<int>(box)] = true;
    if (box != BoxId::VideoEncoder)
        return;
    const TVideoEncoderLabel* encoder = FindVideoEncoderLabel(chosen.Text());
    if (encoder == nullptr)
        return;
    // Only an encoder pick can refill another box, using the list and default from the format's
    // codec rule.
    if (const std::optional<TCodecChange> change = CodecChangeFor(m_settings.FormatType, encoder->Code))
        MutableBox(change->Box).Fill(change->Choice.List->Items, change->Choice.Default);
}

void TSettingsDialog::SetFilterChecked(FilterBox filter, bool checked)
{
    m_filters[static_cast<int>(filter)].Checked = checked;
    m_userFiltered[static_cast<int>(filter)] = true;
}

TUserChoices TSettingsDialog::UserChoices() const
{
    TUserChoices choices;
    choices.FormatType = m_settings.FormatType;
    // Boxes the user never touched stay empty, so restoring them later keeps the format's
    // defaults.
    for (int i = 0; i < BoxCount; ++i)
        if (m_userPicked[i])
            choices.Boxes[i] = m_boxes[i].Text();
    for (int i = 0; i < FilterBoxCount; ++i)
        choices.Filters[i] = m_userFiltered[i] && m_filters[i].Checked;
    return choices;
}

void TSettingsDialog::RestoreUserChoices(const TUserChoices& choices)
{
    if (!m_filled || choices.FormatType != m_settings.FormatType)
        return;
    // The video encoder is box 0: the lists its rule refills are in place before the other picks.
    for (int i = 0; i < BoxCount; ++i) {
        const TChoiceBox& box = m_boxes[i];
        const auto item = std::find(box.Items.begin(), box.Items.end(), choices.Boxes[i]);
        // Texts not present in the current list are skipped rather than mapped to another item.
        if (!choices.Boxes[i].empty() && item != box.Items.end())
            UserSelects(static_cast<BoxId>(i), static_cast<int>(item - box.Items.begin()));
    }
    // Filters are restored only while enabled, so an audio-only format ignores them.
    for (int i = 0; i < FilterBoxCount; ++i)
        if (choices.Filters[i] && m_filters[i].Enabled)
            SetFilterChecked(static_cast<FilterBox>(i), true);
}

bool TSettingsDialog::FilterTimeFieldKey(char32_t key)
{
    if (TimeFieldAcceptsKey(key))
        return true;
    if (m_services.ShowMessage)
        m_services.ShowMessage(DigitsOnlyMessage, MessageTitle);
    return false;
}

ConfirmOutcome TSettingsDialog::ConfirmSettings()
{
    if (!m_filled)
        return ConfirmOutcome::StaysOpen;
    TDialogChoices choices;
    for (int i = 0; i < BoxCount; ++i)
        choices.BoxTexts[i] = m_boxes[i].Text();
    for (int i = 0; i < FilterBoxCount; ++i)
        choices.FiltersChecked[i] = m_filters[i].Checked;
    choices.DiscTarget = m_discTarget;
    choices.AudioOnly = m_audioOnly;
    // The record is written before the cut is checked, so a refused cut leaves the new settings
    // applied while the dialog stays open.
    ApplyDialogChoices(choices, m_outputFolder, m_settings);

    const TCutCheck cut = m_cut.Check();
    if (const auto* refused = std::get_if<TCutRefused>(&cut)) {
        if (m_services.ShowMessage)
            m_services.ShowMessage(refused->Message, MessageTitle);
        return ConfirmOutcome::StaysOpen;
    }
    if (const auto* selected = std::get_if<TCut>(&cut)) {
        m_settings.CutStart = selected->StartMs;
        m_settings.CutLength = selected->LengthMs;
        m_settings.CutMode = CutModeSelect;
    } else {
        m_settings.CutStart = 0;
        m_settings.CutMode = CutModeNoSelect;
    }
    return ConfirmOutcome::Closed;
}

}  // namespace vantrel
