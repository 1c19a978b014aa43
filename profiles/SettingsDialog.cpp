#include "profiles/SettingsDialog.h"

#include "conversion/OutputNaming.h"
#include "profiles/ConfirmSettings.h"
#include "profiles/EncoderLabels.h"
#include "profiles/EngineOptions.h"
#include "profiles/FormatTable.h"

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

void TSettingsDialog::Show(const std::string& outputFolder)
{
    Clear();
    FillOptionLists(outputFolder);
    ProbeSourceDuration();
}

void TSettingsDialog::Clear()
{
    m_sourceField.clear();
    for (TChoiceBox& box : m_boxes)
        box.Clear();
    for (TCheckBox& filter : m_filters)
        filter.Checked = false;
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
    EnterVideoMode(true);
    m_settings.OutputFormat.clear();
    m_discTarget.clear();
    m_settings.TvStandard.clear();

    const TFormatRow* row = FindFormatRow(m_settings.FormatType);
    m_filled = row != nullptr;
    if (!m_filled)
        return false;
    m_settings.OutputFile = OutputPathFor(outputFolder, m_sourceField, std::string(row->FileExtension));
    m_settings.OutputExt = row->OutputExt;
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

void TSettingsDialog::ProbeSourceDuration()
{
    std::optional<int64_t> duration;
    if (m_services.ProbeDuration)
        duration = m_services.ProbeDuration(SourceInputOptions(m_sourceField));
    m_cut.ProposeWholeSource(duration);
}

void TSettingsDialog::UserSelects(BoxId box, int index)
{
    TChoiceBox& chosen = MutableBox(box);
    if (!chosen.Enabled || index < 0 || index >= static_cast<int>(chosen.Items.size()))
        return;
    chosen.Selected = index;
    if (box != BoxId::VideoEncoder)
        return;
    const TVideoEncoderLabel* encoder = FindVideoEncoderLabel(chosen.Text());
    if (encoder == nullptr)
        return;
    if (const std::optional<TCodecChange> change = CodecChangeFor(m_settings.FormatType, encoder->Code))
        MutableBox(change->Box).Fill(change->Choice.List->Items, change->Choice.Default);
}

void TSettingsDialog::SetFilterChecked(FilterBox filter, bool checked)
{
    m_filters[static_cast<int>(filter)].Checked = checked;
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
