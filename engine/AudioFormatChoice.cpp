/*
 * Fits the sample format, sample rate and channel layout that a job wants to what an audio encoder
 * accepts. OfferOf reads the encoder's lists and adds a trial-open probe. ChooseAudioFormat then
 * picks the format, the rate and finally the layout. The layout comes last because the probe opens
 * the encoder with the format and rate already chosen. A value the user set explicitly is refused
 * rather than changed, except for the sample rate, which is always replaced by the nearest one.
 * Each change leaves a note at its log level.
 */
#include "engine/AudioFormatChoice.h"

#include "base/Format.h"
#include "media/AVPtr.h"
#include "media/FFmpegLoader.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <mutex>

namespace vantrel {
namespace {

constexpr int kMostProbedChannels = 8;

bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b) { return av_channel_layout_compare(&a, &b) == 0; }

// How many channels two layouts share (by position); 0 where either has no positions.
int SharedChannels(const AVChannelLayout& a, const AVChannelLayout& b)
{
    if (a.order != AV_CHANNEL_ORDER_NATIVE || b.order != AV_CHANNEL_ORDER_NATIVE)
        return 0;
    // For example, a stereo mask and a 5.1 mask share the two front channels, so the result is 2.
    return std::popcount(a.u.mask & b.u.mask);
}

std::string CountText(const AVChannelLayout& layout)
{
    return Format("%d %s (%s)", layout.nb_channels, layout.nb_channels == 1 ? "channel" : "channels",
                  LayoutName(layout).c_str());
}

// The listed layout nearest to `wanted`: one with as many channels, else the largest with fewer,
// else the smallest with more; among equal counts the one sharing most of wanted's positions.
AVChannelLayout NearestListed(const std::vector<AVChannelLayout>& listed, const AVChannelLayout& wanted)
{
    const int count = wanted.nb_channels;
    const auto rank = [count](const AVChannelLayout& layout) {
        const int n = layout.nb_channels;
        if (n == count)
            return 0;
        // Fewer channels always rank before more. For 6 wanted channels, a 2-channel layout ranks
        // 4 and an 8-channel layout ranks 102, so stereo wins.
        return n < count ? count - n : 100 + n - count;  // fewer before more, nearest first
    };
    // The list must not be empty; both callers check this. On equal rank and equal shared
    // channels, the earlier layout stays.
    AVChannelLayout best = listed.front();
    for (const AVChannelLayout& layout : listed) {
        const int r = rank(layout), b = rank(best);
        if (r < b || (r == b && SharedChannels(layout, wanted) > SharedChannels(best, wanted)))
            best = layout;
    }
    return best;
}

// The format nearest to `wanted`: its packed or planar twin, else the smallest one that loses no
// precision (the same kind, float or integer, first), else the largest.
AVSampleFormat NearestFormat(const std::vector<AVSampleFormat>& listed, AVSampleFormat wanted)
{
    const int wantedBytes = av_get_bytes_per_sample(wanted);
    const bool wantedFloat = av_get_packed_sample_fmt(wanted) == AV_SAMPLE_FMT_FLT ||
                             av_get_packed_sample_fmt(wanted) == AV_SAMPLE_FMT_DBL;
    const auto cost = [&](AVSampleFormat format) {
        // A packed or planar twin of the wanted format costs 0.
        if (av_get_packed_sample_fmt(format) == av_get_packed_sample_fmt(wanted))
            return 0;
        const int bytes = av_get_bytes_per_sample(format);
        const bool isFloat = av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_FLT ||
                             av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_DBL;
        const int kind = isFloat == wantedFloat ? 0 : 1;
        const int planar = av_sample_fmt_is_planar(format) == av_sample_fmt_is_planar(wanted) ? 0 : 1;
        // Formats at least as wide cost from 10, and narrower ones from 1000. Width weighs most,
        // then float against integer, then planar against packed. For wanted S16 with S32 and FLTP
        // listed, S32 costs 18 and FLTP costs 21, so S32 is chosen.
        if (bytes >= wantedBytes)
            return 10 + (bytes - wantedBytes) * 4 + kind * 2 + planar;
        return 1000 + (wantedBytes - bytes) * 4 + kind * 2 + planar;
    };
    return *std::min_element(listed.begin(), listed.end(),
                             [&](AVSampleFormat a, AVSampleFormat b) { return cost(a) < cost(b); });
}

std::string FormatName(AVSampleFormat format)
{
    const char* name = av_get_sample_fmt_name(format);
    return name ? name : "none";
}

void ChooseSampleFormat(const TEncoderOffer& offer, const TAudioRequest& request, TAudioChoice& choice)
{
    const std::vector<AVSampleFormat>& listed = offer.sampleFormats;
    choice.sampleFormat = request.sampleFormat;
    // An encoder that lists no formats takes the request as it is.
    if (listed.empty() || std::count(listed.begin(), listed.end(), request.sampleFormat))
        return;
    // When no format was requested, the encoder's first listed format is used.
    if (request.sampleFormat == AV_SAMPLE_FMT_NONE) {
        choice.sampleFormat = listed.front();
        return;
    }
    // An explicitly given format is never replaced. The refusal names the encoder, the format and
    // all the formats it supports.
    if (request.sampleFormatGiven) {
        std::string supported;
        for (AVSampleFormat format : listed)
            supported += (supported.empty() ? "" : ", ") + FormatName(format);
        choice.refusal = Format("Encoder %s does not support sample format %s (-sample_fmt %s); it supports: %s",
                                offer.name.c_str(), FormatName(request.sampleFormat).c_str(),
                                FormatName(request.sampleFormat).c_str(), supported.c_str());
        return;
    }
    choice.sampleFormat = NearestFormat(listed, request.sampleFormat);
    choice.notes.emplace_back(llVerbose, Format("Encoder %s takes %s samples, not %s: the samples are converted",
                                                offer.name.c_str(), FormatName(choice.sampleFormat).c_str(),
                                                FormatName(request.sampleFormat).c_str()));
}

void ChooseSampleRate(const TEncoderOffer& offer, const TAudioRequest& request, TAudioChoice& choice)
{
    const std::vector<int>& listed = offer.sampleRates;
    choice.sampleRate = request.sampleRate;
    if (listed.empty() || std::count(listed.begin(), listed.end(), request.sampleRate))
        return;
    int best = listed.front();
    // The nearest rate wins, and on a tie the earlier listed one. For 44100 with 8000, 16000 and
    // 48000 listed, the distances are 36100, 28100 and 3900, so 48000 is used.
    for (int rate : listed)
        if (std::abs(rate - request.sampleRate) < std::abs(best - request.sampleRate))
            best = rate;
    choice.sampleRate = best;
    choice.notes.emplace_back(llWarning, Format("Requested sampling rate unsupported using closest supported (%d)", best));
    // Unlike the format and the channels, a given rate is replaced, not refused; it only adds a
    // note listing the supported rates.
    if (request.sampleRateGiven) {
        std::string supported;
        for (int rate : listed)
            supported += (supported.empty() ? "" : ", ") + std::to_string(rate);
        choice.notes.emplace_back(llInfo, Format("Encoder %s does not support %d Hz (-ar %d); it supports: %s Hz",
                                                 offer.name.c_str(), request.sampleRate, request.sampleRate,
                                                 supported.c_str()));
    }
}

void ChooseLayout(const TEncoderOffer& offer, const TAudioRequest& request, TAudioChoice& choice)
{
    const AVChannelLayout& wanted = request.layout;
    const int count = wanted.nb_channels;
    choice.layout = wanted;
    std::vector<AVChannelLayout> takes = offer.layouts;
    if (takes.empty()) {
        // An encoder that lists nothing takes mono and stereo; beyond that it is asked.
        if (count <= 2 || !offer.opensWith || offer.opensWith(wanted, choice.sampleRate, choice.sampleFormat))
            return;
        // Only default layouts of 1 to 8 channels are tried, leaving out the wanted count, whose
        // layout already failed above.
        for (int n = 1; n <= kMostProbedChannels; ++n)
            if (n != count && offer.opensWith(DefaultChannelLayout(n), choice.sampleRate, choice.sampleFormat))
                takes.push_back(DefaultChannelLayout(n));
        if (takes.empty())
            return;  // it takes nothing: opening it will tell why
    } else if (std::any_of(takes.begin(), takes.end(), [&](const AVChannelLayout& l) { return SameLayout(l, wanted); })) {
        return;
    }

    const AVChannelLayout nearest = NearestListed(takes, wanted);
    // An explicitly given channel count is refused if it would change. A layout of the same count
    // is still swapped in.
    if (request.channelsGiven && nearest.nb_channels != count) {
        std::string supported;
        for (const AVChannelLayout& layout : takes)
            supported += (supported.empty() ? "" : ", ") + CountText(layout);
        choice.refusal = Format("Encoder %s does not support %d audio channels (-ac %d); it supports: %s",
                                offer.name.c_str(), count, count, supported.c_str());
        return;
    }
    choice.layout = nearest;
    // The same count means only the layout positions change. A different count means the channels
    // are mixed, and that is reported at a higher level.
    if (nearest.nb_channels == count)
        choice.notes.emplace_back(llVerbose, Format("Encoder %s takes the channel layout %s for %s",
                                                    offer.name.c_str(), LayoutName(nearest).c_str(),
                                                    LayoutName(wanted).c_str()));
    else
        choice.notes.emplace_back(llInfo, Format("Encoder %s does not support the source's %s: mixing them to %s",
                                                 offer.name.c_str(), CountText(wanted).c_str(),
                                                 CountText(nearest).c_str()));
}

}  // namespace

AVChannelLayout DefaultChannelLayout(int channels)
{
    AVChannelLayout layout{};
    // For a count with no standard layout, the result carries the count without named positions.
    av_channel_layout_default(&layout, channels);
    return layout;
}

std::string LayoutName(const AVChannelLayout& layout)
{
    char text[128] = {};
    // If the layout cannot be described, the result falls back to the count, for example "6
    // channels".
    if (av_channel_layout_describe(&layout, text, sizeof text) < 0)
        return std::to_string(layout.nb_channels) + " channels";
    return text;
}

TEncoderOffer OfferOf(const AVCodec* encoder, int64_t bitRate)
{
    TEncoderOffer offer;
    // A null encoder gives an offer with no name, no lists and no probe. ChooseAudioFormat then
    // keeps the request unchanged.
    if (!encoder)
        return offer;
    offer.name = encoder->name;
    // Each list ends at its library terminator: a zero channel count, a zero rate, or
    // AV_SAMPLE_FMT_NONE.
    for (const AVChannelLayout* l = encoder->ch_layouts; l && l->nb_channels; ++l)
        offer.layouts.push_back(*l);
    for (const int* r = encoder->supported_samplerates; r && *r; ++r)
        offer.sampleRates.push_back(*r);
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        offer.sampleFormats.push_back(*f);
    offer.opensWith = [encoder, bitRate](const AVChannelLayout& layout, int sampleRate, AVSampleFormat format) {
        const TLibraryErrorCapture quiet(true);  // a refusal here is an answer, not an error
        AVCodecContextPtr trial(avcodec_alloc_context3(encoder));
        if (!trial)
            return false;
        av_channel_layout_copy(&trial->ch_layout, &layout);
        trial->sample_rate = sampleRate;
        trial->sample_fmt = format;
        // The time base is set to one tick per sample, and a zero rate is replaced by 1 so the
        // time base stays valid.
        trial->time_base = AVRational{1, sampleRate > 0 ? sampleRate : 1};
        trial->bit_rate = bitRate;
        // A trial open that succeeds means the encoder accepts this combination.
        return avcodec_open2(trial.get(), encoder, nullptr) >= 0;
    };
    return offer;
}

TAudioChoice ChooseAudioFormat(const TEncoderOffer& offer, const TAudioRequest& request)
{
    TAudioChoice choice;
    ChooseSampleFormat(offer, request, choice);
    // A refused sample format ends the choice before the rate and layout are looked at.
    if (!choice.refusal.empty())
        return choice;
    ChooseSampleRate(offer, request, choice);
    // The layout runs after the rate and format because its probe opens the encoder with
    // choice.sampleRate and choice.sampleFormat.
    ChooseLayout(offer, request, choice);
    return choice;
}

}  // namespace vantrel
