// What an audio encoder is given: the channel layout, sample rate and sample format it supports
// nearest to the source's (or to what the options asked), and what the user is told about it.
//
// Without -ac a layout the encoder cannot take becomes its nearest one (5.1 to stereo for MP2,
// 7.1 to 5.1 for AC-3), downmixed later by the resampler's matrix; with -ac a count the encoder
// refuses is an error that names the encoder, the request and what it takes. Sample rates keep
// the closest supported rate (with the classic warning); sample formats the nearest one unless
// -sample_fmt asked for another.
#pragma once

#include "media/FFmpegLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// What an encoder lists; an empty list takes anything (for layouts: ask opensWith).
struct TEncoderOffer {
    std::string name;
    std::vector<AVChannelLayout> layouts;  // native-order layouts
    std::vector<int> sampleRates;
    std::vector<AVSampleFormat> sampleFormats;
    // For encoders that list no layouts: whether the encoder opens with this one.
    std::function<bool(const AVChannelLayout& layout, int sampleRate, AVSampleFormat format)> opensWith;
};

// The encoder's lists, and a trial open (muted, under the codec lock) for its layouts when it
// lists none. bitRate is what the stream will ask for (0: the encoder's default).
TEncoderOffer OfferOf(const AVCodec* encoder, int64_t bitRate);

struct TAudioRequest {
    AVChannelLayout layout{};  // the source's layout, or the default one for the asked count
    bool channelsGiven = false;
    int sampleRate = 0;
    bool sampleRateGiven = false;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    bool sampleFormatGiven = false;
};

struct TAudioChoice {
    AVChannelLayout layout{};
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    std::vector<std::pair<TLogLevel, std::string>> notes;  // to log, once
    std::string refusal;  // not empty: the encoder refuses what the options asked
};

TAudioChoice ChooseAudioFormat(const TEncoderOffer& offer, const TAudioRequest& request);

// The libraries' usual layout for a channel count (mono, stereo, ..., 5.1(side), 7.1).
AVChannelLayout DefaultChannelLayout(int channels);
// "5.1(side)", "stereo", ...
std::string LayoutName(const AVChannelLayout& layout);

}  // namespace vantrel
