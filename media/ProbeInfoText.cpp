/*
 * Builds the lines of the probe's information text. StreamLine assembles one stream's line from
 * its id, language, time base, codec description, aspect ratios, rates and times, and
 * AppendStreamLines follows it with the stream's metadata lines. RateText, TimeBaseText and
 * SecondsText format the numbers, and UsableTimeBase keeps time conversions away from a zero
 * denominator.
 */
#include "media/ProbeInfoText.h"

#include "media/AVPtr.h"
#include "media/FFUtils.h"
#include "base/Format.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <cmath>
#include <cstdlib>
#include <map>

namespace vantrel {
namespace {

const AVDictionaryEntry* Entry(const AVDictionary* metadata, const char* key)
{
    return av_dict_get(metadata, key, nullptr, AV_DICT_MATCH_CASE);
}

// A zero in either part means the rate is unknown; it also keeps 1 / av_q2d(time_base) below from
// dividing by zero.
bool HasRate(AVRational rate) { return rate.num != 0 && rate.den != 0; }

// The libraries' one-line description of the stream's codec.
std::string CodecDescription(const AVStream* stream)
{
    // avcodec_string takes a codec context, so a temporary one is filled from the stream's
    // parameters; failure gives an empty description.
    AVCodecContextPtr codec(avcodec_alloc_context3(nullptr));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return {};
    char description[256] = {};
    avcodec_string(description, sizeof description, codec.get(), 0);
    return description;
}

std::string StreamLine(const AVFormatContext* context, unsigned index)
{
    const AVStream* stream = context->streams[index];
    const AVCodecParameters* codec = stream->codecpar;
    std::string line = Format("Stream #%u", index);
    if (context->iformat && (context->iformat->flags & AVFMT_SHOW_IDS))
        line += Format("[0x%x]", stream->id);
    if (const AVDictionaryEntry* language = Entry(stream->metadata, "language"))
        line += Format("(%s)", language->value);
    line += ", " + TimeBaseText(stream->time_base);
    line += ": " + CodecDescription(stream);

    const AVRational sar = stream->sample_aspect_ratio;
    // PAR and DAR appear only when the stream's aspect ratio is set and differs from the codec's.
    // For 720x576 with SAR 16:15, 720*16 : 576*15 = 11520:8640 reduces to 4:3.
    if (sar.num != 0 && av_cmp_q(sar, codec->sample_aspect_ratio) != 0) {
        int darNum = 0;
        int darDen = 0;
        av_reduce(&darNum, &darDen, static_cast<int64_t>(codec->width) * sar.num,
                  static_cast<int64_t>(codec->height) * sar.den, 1024 * 1024);
        line += Format(", PAR %d:%d DAR %d:%d", sar.num, sar.den, darNum, darDen);
    }

    if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (HasRate(stream->avg_frame_rate))
            line += RateText(av_q2d(stream->avg_frame_rate), "fps");
        if (HasRate(stream->r_frame_rate))
            line += RateText(av_q2d(stream->r_frame_rate), "tbr");
        // tbn is the inverse of the time base: 1/90000 gives 90000, printed as "90k tbn".
        if (HasRate(stream->time_base))
            line += RateText(1 / av_q2d(stream->time_base), "tbn");
        // Today's codec parameters carry no codec time base, so "tbc" has nothing to show.
    }

    const AVRational timeBase = UsableTimeBase(stream);
    if (stream->start_time != AV_NOPTS_VALUE)
        line += ", StartTime: " + SecondsText(av_rescale_q(stream->start_time, timeBase, AV_TIME_BASE_Q));
    if (stream->duration == AV_NOPTS_VALUE)
        line += ", Duration: N/A";
    else
        line += ", Duration: " + DurationText(av_rescale_q(stream->duration, timeBase, AV_TIME_BASE_Q));
    return line;
}

}  // namespace

std::string RateText(double value, const char* unit)
{
    // Rounded to hundredths first: 29.97 gives 2997, which has a fraction; 25 gives 2500, whole
    // but not a multiple of 1000; 90000 gives 9000000, printed as 90k.
    const long long hundredths = std::llround(value * 100);
    if (hundredths % 100 != 0)
        return Format(", %3.2f %s", value, unit);
    if (hundredths % 100000 != 0)
        return Format(", %1.0f %s", value, unit);
    return Format(", %1.0fk %s", value / 1000, unit);
}

std::string TimeBaseText(AVRational timeBase)
{
    int64_t divisor = av_gcd(timeBase.num, timeBase.den);
    // av_gcd is 0 only when both parts are 0; dividing by 1 then prints "0/0" instead of dividing
    // by zero.
    if (divisor == 0)
        divisor = 1;
    return Format("%lld/%lld", static_cast<long long>(timeBase.num / divisor),
                      static_cast<long long>(timeBase.den / divisor));
}

std::string SecondsText(int64_t microseconds)
{
    // The sign goes before the seconds, so that -0.5 s reads "-0.500000".
    const char* sign = microseconds < 0 ? "-" : "";
    const unsigned long long magnitude =
        microseconds < 0 ? 0ULL - static_cast<unsigned long long>(microseconds) : microseconds;
    return Format("%s%llu.%.6llu", sign, magnitude / 1000000, magnitude % 1000000);
}

std::string MetadataKeyName(const std::string& key)
{
    // Three-letter ID3v2.2 and four-letter later frame identifiers mapped to readable names; the
    // lookup is case-sensitive.
    static const std::map<std::string, std::string> kNames = {
        {"TALB", "album"},    {"TAL", "album"},      {"TCOM", "composer"},   {"TCON", "genre"},
        {"TCO", "genre"},     {"TCOP", "copyright"}, {"TDRL", "date"},       {"TENC", "encoder"},
        {"TEN", "encoder"},   {"TIT2", "title"},     {"TT2", "title"},       {"TLAN", "language"},
        {"TPE1", "artist"},   {"TP1", "artist"},     {"TPOS", "disc"},       {"TPUB", "publisher"},
        {"TRCK", "track"},    {"TRK", "track"},      {"TSOA", "albumsort"},  {"TSOP", "authorsort"},
        {"TSOT", "titlesort"}, {"TYER", "year"},
    };
    const auto name = kNames.find(key);
    return name == kNames.end() ? key : name->second;
}

void AppendMetadataLines(std::vector<std::string>& lines, const AVDictionary* metadata,
                         const std::string& indent)
{
    const int count = av_dict_count(metadata);
    // A dictionary holding only "language" would give a heading with no lines under it, so nothing
    // is added.
    if (count == 0 || (count == 1 && Entry(metadata, "language")))
        return;
    lines.push_back(indent + "Metadata:");
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // walks them in order.
    while ((entry = av_dict_get(metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (std::string_view(entry->key) == "language")
            continue;
        lines.push_back(Format("%s  %-16s: %s", indent.c_str(), MetadataKeyName(entry->key).c_str(),
                                   entry->value));
    }
}

void AppendStreamLines(std::vector<std::string>& lines, const AVFormatContext* context, unsigned index)
{
    lines.push_back(StreamLine(context, index));
    AppendMetadataLines(lines, context->streams[index]->metadata, "  ");
}

AVRational UsableTimeBase(const AVStream* stream)
{
    AVRational timeBase = stream->time_base;
    // {1,0} becomes {1,1} and {0,0} becomes {0,1}, so av_rescale_q never divides by zero.
    if (timeBase.den == 0)
        timeBase.den = timeBase.num != 0 ? timeBase.num : 1;
    return timeBase;
}

}  // namespace vantrel
