/*
 * Turns the settings dialog's choices into TOutputSettings. ApplyDialogChoices first runs each
 * box's chosen text through the LabelValues converters. The video encoder label then decides the
 * codec, tag and container, and may apply a disc preset that overwrites several of the values just
 * written. The filter chain, audio codec, Target, AudioOnly and Volume are written after that
 * preset. Of the fields the preset sets, AudioCodec, Target and Volume are therefore written again
 * by those later steps.
 */
#include "profiles/ConfirmSettings.h"

#include "conversion/OutputNaming.h"
#include "profiles/EncoderLabels.h"
#include "profiles/LabelValues.h"

namespace vantrel {
namespace {

// Indexes BoxTexts by the BoxId's enum value. BoxTexts holds BoxCount entries, one per BoxId, so
// every box is in range.
const std::string& TextOf(const TDialogChoices& choices, BoxId box)
{
    return choices.BoxTexts[static_cast<int>(box)];
}

// The disc encoders hand size, rate, aspect, bit rates and audio layout to the engine's target
// preset, so the dialog's choices for them are dropped.
void ApplyDiscPreset(const TVideoEncoderLabel& encoder, const std::string& outputFolder,
                     TOutputSettings& settings)
{
    settings.Target = encoder.DiscTarget;
    settings.TvStandard = encoder.TvStandard;
    settings.AudioChannels.clear();
    settings.AudioSampleRate.clear();
    settings.FrameSize.clear();
    settings.FrameRate.clear();
    settings.Aspect.clear();
    settings.OutputFormat.clear();
    settings.VideoTag.clear();
    settings.VideoCodec.clear();
    settings.AudioCodec.clear();
    // SettingsToEngineOptions passes no volume to the engine when Volume is "256".
    settings.Volume = "256";
    // SettingsToEngineOptions skips BitrateNotGiven and BitrateAutomatic, so the engine chooses
    // both rates.
    settings.VideoBitrate = BitrateNotGiven;
    settings.AudioBitrate = BitrateAutomatic;
    // The name is built from SourceFile, so any OutputFile set earlier is replaced.
    settings.OutputFile =
        OutputPathFor(outputFolder, settings.SourceFile, "_" + std::string(encoder.TvStandard) + ".mpg");
}

void ApplyVideoEncoder(const std::string& label, const std::string& outputFolder,
                       TOutputSettings& settings)
{
    const TVideoEncoderLabel* encoder = FindVideoEncoderLabel(label);
    // An empty box text (nothing chosen) or an unknown label gives no row. With VideoCodec empty,
    // ApplyVideoCodec later sets no codec and no tag.
    if (encoder == nullptr) {
        settings.VideoCodec.clear();
        return;
    }
    settings.VideoCodec = encoder->Codec;
    // An empty Tag keeps the VideoTag that ApplyDialogChoices already cleared.
    if (!encoder->Tag.empty())
        settings.VideoTag = encoder->Tag;
    // An empty OutputFormat keeps whatever container the settings already held.
    if (!encoder->OutputFormat.empty())
        settings.OutputFormat = encoder->OutputFormat;
    if (!encoder->DiscTarget.empty())
        ApplyDiscPreset(*encoder, outputFolder, settings);
}

// Joins the names of the checked filters with commas in FilterBox order. For example, horizontal
// flip and negative checked gives "hflip,negate"; nothing checked gives an empty chain.
std::string FilterChain(const TDialogChoices& choices)
{
    std::string chain;
    for (int i = 0; i < FilterBoxCount; ++i) {
        if (!choices.FiltersChecked[i])
            continue;
        if (!chain.empty())
            chain += ",";
        chain += FilterName(static_cast<FilterBox>(i));
    }
    return chain;
}

}  // namespace

void ApplyDialogChoices(const TDialogChoices& choices, const std::string& outputFolder,
                        TOutputSettings& settings)
{
    settings.VideoFilters.clear();
    settings.VideoTag.clear();
    settings.AudioChannels = ChannelsValue(TextOf(choices, BoxId::Channels));
    settings.AudioSampleRate = SampleRateValue(TextOf(choices, BoxId::SampleRate));
    settings.AudioBitrate = AudioBitrateValue(TextOf(choices, BoxId::AudioBitrate));
    settings.FrameSize = FrameSizeValue(TextOf(choices, BoxId::FrameSize));
    settings.FrameRate = FrameRateValue(TextOf(choices, BoxId::FrameRate));
    settings.Aspect = AspectValue(TextOf(choices, BoxId::Aspect));
    settings.VideoBitrate = VideoBitrateValue(TextOf(choices, BoxId::VideoBitrate));
    // Runs after the per-box values so that a disc preset's clears of size, rate, aspect and bit
    // rates take effect.
    ApplyVideoEncoder(TextOf(choices, BoxId::VideoEncoder), outputFolder, settings);
    settings.VideoFilters = FilterChain(choices);
    // An unknown or empty audio label leaves AudioCodec empty rather than keeping a previous
    // codec.
    const TAudioEncoderLabel* audioEncoder = FindAudioEncoderLabel(TextOf(choices, BoxId::AudioEncoder));
    settings.AudioCodec = audioEncoder != nullptr ? std::string(audioEncoder->Codec) : std::string();
    settings.Target = choices.DiscTarget;
    settings.AudioOnly = choices.AudioOnly;
    settings.Volume = VolumeValue(TextOf(choices, BoxId::Volume));
}

}  // namespace vantrel
