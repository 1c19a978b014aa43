/*
 * Tells whether several sources can be joined into one output, and if not, why. Each source's
 * first video stream (cover pictures excluded) and first audio stream are reduced to texts. Every
 * later source is compared with the first source only, property by property. The result is a
 * message naming the first unreadable file or the first differing property, or an empty string
 * when nothing differs.
 */
#include "conversion/JoinCheck.h"

#include "media/OpenMedia.h"

#include <memory>

namespace vantrel {
namespace {

// What must agree between joined sources, as texts that name each property's value.
struct TJoinTraits {
    bool Readable = false;
    // Two sources that both lack a stream kind have empty texts for it, so they still match.
    std::string VideoCodec, Size, AudioCodec, SampleRate, Channels;  // empty: no such stream
};

// Readable stays false when the file cannot be opened; the other fields are then left empty.
TJoinTraits ReadTraits(const std::string& source)
{
    TJoinTraits traits;
    std::string why;
    const AVInputContextPtr context = OpenMediaFile(source, why);
    if (!context)
        return traits;
    traits.Readable = true;
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        const AVCodecParameters* p = stream->codecpar;
        // Attached pictures such as cover art are skipped, so a cover image does not count as the
        // file's video. Only the first qualifying stream of each kind is recorded.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && traits.VideoCodec.empty() &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            traits.VideoCodec = avcodec_get_name(p->codec_id);
            // A stream of 1920 by 1080 pixels gives "1920x1080".
            traits.Size = std::to_string(p->width) + "x" + std::to_string(p->height);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && traits.AudioCodec.empty()) {
            traits.AudioCodec = avcodec_get_name(p->codec_id);
            traits.SampleRate = std::to_string(p->sample_rate) + " Hz";
            traits.Channels = std::to_string(p->ch_layout.nb_channels);
        }
    }
    return traits;
}

// Turns the empty text of a missing stream into a placeholder word, so the message still names a
// value.
std::string Shown(const std::string& value) { return value.empty() ? "无" : value; }

}  // namespace

// An empty list is joinable. A single source is only checked for being readable.
std::string JoinMismatch(const std::vector<std::string>& sources)
{
    if (sources.empty())
        return {};
    const TJoinTraits first = ReadTraits(sources.front());
    if (!first.Readable)
        return "无法读取第1个文件";
    for (size_t i = 1; i < sources.size(); ++i) {
        const TJoinTraits other = ReadTraits(sources[i]);
        // The file number shown is one-based: index 1 is reported as the second file.
        const std::string number = std::to_string(i + 1);
        if (!other.Readable)
            return "无法读取第" + number + "个文件";
        // Member pointers let one loop compare every property. Their order decides which
        // difference is reported when several differ: the video codec comes before the size, and
        // so on.
        const std::pair<const char*, std::string TJoinTraits::*> properties[] = {
            {"视频编码", &TJoinTraits::VideoCodec}, {"视频尺寸", &TJoinTraits::Size},
            {"音频编码", &TJoinTraits::AudioCodec}, {"音频采样率", &TJoinTraits::SampleRate},
            {"声道数", &TJoinTraits::Channels},
        };
        for (const auto& [name, field] : properties) {
            if (first.*field != other.*field)
                return "第" + number + "个文件的" + name + "为 " + Shown(other.*field) + "，与第1个文件的 " +
                       Shown(first.*field) + " 不同";
        }
    }
    return {};
}

}  // namespace vantrel
