/*
 * Prepares one source for conversion. It refuses non-files, opens the media with the component's
 * probe and collects duration and picture facts. It then confirms the request's profile through a
 * probe callback that returns those facts. SettingsFields flattens confirmed settings into named
 * texts.
 */
#include "SourceProfile.h"

#include "ProfileChoice.h"

#include "conversion/SourcePicture.h"
#include "media/SourceFileCheck.h"
#include "profiles/EngineOptions.h"

namespace vantrel::cli {

TPreparedSource PrepareSource(const TCliRequest& request, const std::string& file, const std::string& folder,
                              TFFmpegVCL& component, ProbeAfter after)
{
    // Directories, FIFOs and devices are refused before anything opens them.
    if (std::string problem = SourceFileProblem(file); !problem.empty())
        return {std::nullopt, std::move(problem)};
    const TInputOptions source = SourceInputOptions(file);
    TAVProbe& probe = component.Probe();
    if (!probe.LoadFile(source.FileName, source.FileFormat))
        return {std::nullopt, "not an audio or video file the libraries can read: " + probe.LastErrorText()};
    TFileStreamInfo info;
    probe.GetFileStreamInfo(info);
    // The settings ask for the length and pictures of this same source: the probe above read them.
    TSourceFacts facts;
    // A negative duration is left out, so the facts show the length as unknown.
    if (info.Duration >= 0)
        facts.DurationUs = info.Duration;
    if (probe.VideoStreamCount() > 0) {
        TVideoStreamInfo video;
        probe.GetVideoStreamInfo(-1, video);
        facts.Picture = SourcePictureOf(video);
    }
    // Closing can come before confirmation because the facts the settings need have already been
    // copied out of the probe.
    if (after == ProbeAfter::Close)
        probe.Close();

    // The callback ignores its argument and returns the facts captured by reference; they stay
    // valid because ConfirmProfile finishes before this function returns. Passing a callback also
    // makes ConfirmProfile enter any requested cut.
    TProfileOutcome profile = ConfirmProfile(request, file, folder, [&facts](const TInputOptions&) { return facts; });
    if (!profile.Settings)
        return {std::nullopt, std::move(profile.Error)};
    return {std::move(profile.Settings), {}};
}

std::map<std::string, std::string> SettingsFields(const TOutputSettings& s)
{
    // The bitrates and audio_only always have text, so they survive the erase below, even with a
    // bitrate of 0.
    std::map<std::string, std::string> fields{
        {"extension", s.OutputExt},       {"container", s.OutputFormat},   {"target", s.Target},
        {"video_codec", s.VideoCodec},    {"video_tag", s.VideoTag},       {"frame_size", s.FrameSize},
        {"frame_rate", s.FrameRate},      {"aspect", s.Aspect},            {"tv_standard", s.TvStandard},
        {"video_filters", s.VideoFilters}, {"audio_codec", s.AudioCodec},  {"sample_rate", s.AudioSampleRate},
        {"channels", s.AudioChannels},    {"volume", s.Volume},
        {"video_bitrate", std::to_string(s.VideoBitrate)},
        {"audio_bitrate", std::to_string(s.AudioBitrate)},
        {"audio_only", s.AudioOnly ? "1" : "0"},
    };
    // Empty texts mean "not given"; leaving them out keeps the lines short.
    std::erase_if(fields, [](const auto& field) { return field.second.empty(); });
    return fields;
}

}  // namespace vantrel::cli
