#include "app/MediaInfoTexts.h"

#include "base/Format.h"
#include "profiles/UiText.h"

#include <cctype>
#include <vector>

namespace vantrel {
namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t textEnd = end;
        if (textEnd > start && text[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back(text.substr(start, textEnd - start));
        start = end + 1;
    }
    return lines;
}

// The rest of the first line that starts with `key` (the key's leading blank included), or
// empty when no line does. Header lines start in the first column; metadata lines are indented.
std::string HeaderValue(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines)
        if (line.starts_with(key))
            return line.substr(key.size());
    return {};
}

// " 01:02:03.456" becomes " 01:02:03": the milliseconds are not shown. Anything else (" N/A",
// a value of another shape) stays as written.
std::string DurationWithoutMilliseconds(const std::string& value)
{
    const size_t point = value.rfind('.');
    if (point == std::string::npos || value.size() - point != 4)
        return value;
    for (size_t i = point + 1; i < value.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(value[i])))
            return value;
    if (value.find(':') == std::string::npos)
        return value;
    return value.substr(0, point);
}

// The codec description of the first stream line that describes a stream of the kind: from
// "Video:" (or "Audio:") up to the stream's ", StartTime:" or ", Duration:" part, or to the end
// of the line. "无" when no stream line has one.
std::string StreamDescription(const std::vector<std::string>& lines, const std::string& kind)
{
    for (const std::string& line : lines) {
        if (!line.starts_with("Stream #"))
            continue;
        const size_t start = line.find(kind);
        if (start == std::string::npos)
            continue;
        size_t end = line.find(", StartTime:", start);
        if (end == std::string::npos)
            end = line.find(", Duration:", start);
        return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return UI_TEXT("无");
}

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Bit/s as whole kbit/s; the missing-value marker -1 reads 0, as integer division gives it.
std::string KbpsText(int64_t bitRate) { return std::to_string(bitRate / 1000) + "  kbps"; }

std::string FrameRateText(int numerator, int denominator)
{
    // A missing rate (-1/-1) or one without a denominator shows the marker rather than a number
    // that looks real.
    if (numerator < 0 || denominator <= 0)
        return "-1.00";
    return Format("%.2f", static_cast<double>(numerator) / denominator);
}

std::string ChannelsText(int channels)
{
    if (channels == 1)
        return UI_TEXT("单声道");
    if (channels == 2)
        return UI_TEXT("立体声");
    if (channels > 2)
        return std::to_string(channels) + "声道";
    return std::to_string(channels);
}

}  // namespace

TProbeResults ProbeResults(TAVProbe& probe)
{
    TProbeResults results;
    results.InfoText = probe.InfoText();
    results.FileName = probe.FileName();
    results.FormatName = probe.FormatName();
    results.FormatLongName = probe.FormatLongName();
    // A file without one of the kinds leaves its record at the missing-value markers.
    if (probe.VideoStreamCount() > 0)
        probe.GetVideoStreamInfo(-1, results.Video);
    if (probe.AudioStreamCount() > 0)
        probe.GetAudioStreamInfo(-1, results.Audio);
    return results;
}

TMediaInfoTexts CutMediaInfoTexts(const TProbeResults& results)
{
    const std::vector<std::string> lines = SplitLines(results.InfoText);
    TMediaInfoTexts texts;
    texts.FileName = FileNamePart(results.FileName);
    texts.FormatName = results.FormatName;
    texts.FormatLongName = results.FormatLongName;
    texts.Extension = ExtensionOf(texts.FileName);
    texts.Duration = DurationWithoutMilliseconds(HeaderValue(lines, "Duration:"));
    texts.FileSize = HeaderValue(lines, "File Size:");
    texts.BitRate = HeaderValue(lines, "Bit Rate:");

    const TVideoStreamInfo& video = results.Video;
    texts.VideoBitRate = KbpsText(video.BitRate);
    texts.VideoSize = std::to_string(video.Width) + "*" + std::to_string(video.Height);
    texts.VideoFrameRate = FrameRateText(video.FrameRateNum, video.FrameRateDen);
    texts.VideoDescription = StreamDescription(lines, "Video:");
    texts.VideoTurn = video.Turn;

    const TAudioStreamInfo& audio = results.Audio;
    texts.AudioBitRate = KbpsText(audio.BitRate);
    texts.AudioSampleRate = std::to_string(audio.SampleRate);
    texts.AudioChannels = ChannelsText(audio.Channels);
    texts.AudioDescription = StreamDescription(lines, "Audio:");

    texts.InfoText = results.InfoText;
    return texts;
}

}  // namespace vantrel
