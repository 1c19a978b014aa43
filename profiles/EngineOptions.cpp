/*
 * Builds the conversion component's input and output option records from a confirmed
 * TOutputSettings. SettingsToEngineOptions takes the input options from SourceInputOptions, then
 * sets start and length according to AddMode. It then copies the output fields, turning numeric
 * texts into integers and target names into numbers. A field is left at the record's default
 * wherever the setting holds its "not given" value. ApplyVideoCodec finishes the codec, preset and
 * tag.
 */
#include "profiles/EngineOptions.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace vantrel {
namespace {

// The whole text must parse. "44100" gives 44100, while "", "2ch" or a value outside int32 gives
// nullopt, since from_chars reports an error or stops early.
std::optional<int32_t> IntegerOf(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool HasDatExtension(const std::string& fileName)
{
    // Lowercases only ASCII letters of the last four characters, so "CLIP.DAT" matches. A name
    // shorter than four characters never matches.
    if (fileName.size() < 4)
        return false;
    std::string extension = fileName.substr(fileName.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".dat";
}

int32_t TargetNumber(const std::string& target)
{
    if (target == "vcd")
        return 1;
    if (target == "svcd")
        return 2;
    if (target == "dvd")
        return 3;
    // Any other text, including the empty Target of a non-disc format, maps to 0.
    return 0;
}

int32_t TargetNormNumber(const std::string& tvStandard)
{
    if (tvStandard == "PAL")
        return 1;
    if (tvStandard == "NTSC")
        return 2;
    return 0;
}

// The encoder choice: "libx264" also gets its default preset; an "mpeg4" tag survives only as
// "DX50" or "XVID" in an ".avi" output, since other containers store MPEG-4 under their own tag.
void ApplyVideoCodec(const TOutputSettings& settings, TOutputOptions& output)
{
    if (settings.VideoCodec.empty())
        return;
    output.VideoCodec = settings.VideoCodec;
    if (settings.VideoCodec == "libx264")
        output.VideoPreset = "libx264-default";
    if (settings.VideoCodec == "mpeg4") {
        const bool aviTag = settings.VideoTag == "DX50" || settings.VideoTag == "XVID";
        // The comparisons are case-sensitive. For example, "XVID" with ".avi" keeps the tag, but
        // "XVID" with ".mkv" or ".AVI" sends an empty tag.
        output.VideoTag = aviTag && settings.OutputExt == ".avi" ? settings.VideoTag : std::string();
    } else {
        // Other codecs pass their tag unchanged, even when it is empty.
        output.VideoTag = settings.VideoTag;
    }
}

}  // namespace

TInputOptions SourceInputOptions(const std::string& sourceFile)
{
    TInputOptions input;
    input.FileName = sourceFile;
    if (HasDatExtension(sourceFile))
        input.FileFormat = "mpeg";
    return input;
}

TJobOptions SettingsToEngineOptions(const TOutputSettings& settings, const std::string& outputFile,
                                    AddMode mode)
{
    // The output record starts default-constructed; every field skipped below keeps that default.
    TJobOptions job{SourceInputOptions(settings.SourceFile), {}};
    TOutputOptions& output = job.Output;
    const bool single = mode == AddMode::SingleFile;
    // Only a single file whose CutMode is CutModeSelect is cut; batches never are.
    const bool cut = single && settings.CutMode == CutModeSelect;

    // A negative CutStart means the dialog never confirmed a start: convert from the beginning.
    if (single && settings.CutStart >= 0)
        job.Input.StartTime = settings.CutStart * 1000;
    else if (!single)
        job.Input.StartTime = 0;
    // The length is scaled by 1000, so 90 becomes 90000. Uncut and batch jobs set no recording
    // limit.
    if (cut && settings.CutLength >= 0)
        output.RecordingTime = settings.CutLength * 1000;
    // A single uncut file sets the output start to 0; batch jobs leave it at the default.
    if (single && !cut)
        output.StartTime = 0;

    output.FileName = outputFile;
    output.FileExt = settings.OutputExt;
    output.FileFormat = settings.OutputFormat;
    // Channels and sample rate are set only when their text is a whole integer. The empty texts
    // left by a disc preset keep the defaults.
    if (const auto channels = IntegerOf(settings.AudioChannels))
        output.AudioChannels = *channels;
    if (const auto sampleRate = IntegerOf(settings.AudioSampleRate))
        output.AudioSampleRate = *sampleRate;
    output.FrameSize = settings.FrameSize;
    output.FrameRate = settings.FrameRate;
    // The disc target and the TV standard become numbers; non-disc settings give 0 for both.
    output.Target = TargetNumber(settings.Target);
    output.TargetNorm = TargetNormNumber(settings.TvStandard);
    // Volume text that is "256" or not an integer leaves AudioVolume unset.
    if (settings.Volume != "256") {
        if (const auto volume = IntegerOf(settings.Volume))
            output.AudioVolume = *volume;
    }
    output.VideoDisable = settings.AudioOnly;
    output.FrameAspect = settings.Aspect;
    if (settings.VideoBitrate != BitrateNotGiven)
        output.VideoBitRate = settings.VideoBitrate;
    // -1000 and -2000 both leave the audio bit rate to the engine.
    if (settings.AudioBitrate != BitrateAutomatic && settings.AudioBitrate != -2000)
        output.AudioBitRate = settings.AudioBitrate;
    output.VideoFilters = settings.VideoFilters;
    ApplyVideoCodec(settings, output);
    // Any text other than "AUTO", including an empty one, is copied as the audio codec.
    if (settings.AudioCodec != "AUTO")
        output.AudioCodec = settings.AudioCodec;
    return job;
}

}  // namespace vantrel
