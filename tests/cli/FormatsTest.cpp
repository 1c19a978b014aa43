// Every catalogue format with its default choices converts the 2 s camcorder fixture (1080i
// H.264 + 5.1 AC-3, as camcorders record) through vantrel-cli; ffprobe judges the container,
// codecs, picture, sound and duration against the choices the profile confirmed, and where the
// profile leaves the channel count open, against the count the ffmpeg CLI gives the same encoder.
#include "CliTestSupport.h"
#include "ProfileChoice.h"

#include "profiles/Catalogue.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <map>

using namespace vantrel;
using namespace vantrel::cli;
using namespace vantrel::test;

namespace {

const char* const kSource = "avchd2s.mts";

// What the source holds, read once.
struct SourceFacts {
    double duration;
    int width, height;
    double frameRate;
    int sampleRate, channels;
};

const SourceFacts& Source()
{
    static const SourceFacts facts = [] {
        const MediaDetails details = ProbeDetails(Fixture(kSource));
        const ProbedFields& video = *details.First("video");
        const ProbedFields& audio = *details.First("audio");
        return SourceFacts{details.MainDuration(), std::stoi(video.at("width")), std::stoi(video.at("height")),
                           RateValue(video.at("r_frame_rate")), std::stoi(audio.at("sample_rate")),
                           std::stoi(audio.at("channels"))};
    }();
    return facts;
}

// ffprobe's name for what an engine encoder writes; the two encoders that Debian's libraries
// lack are served by the native AAC encoder and the engine's own AMR-NB encoder.
std::string ProbedCodecName(const std::string& encoder)
{
    static const std::map<std::string, std::string> names = {
        {"libx264", "h264"}, {"libxvid", "mpeg4"}, {"msmpeg4", "msmpeg4v3"}, {"libmp3lame", "mp3"},
        {"libfaac", "aac"},  {"libvorbis", "vorbis"}, {"libopencore_amrnb", "amr_nb"},
    };
    const auto found = names.find(encoder);
    return found == names.end() ? encoder : found->second;
}

// The container the libraries pick for a file name (or a forced format name), and its default codecs.
const AVOutputFormat* ContainerOf(const TOutputSettings& settings)
{
    return av_guess_format(settings.OutputFormat.empty() ? nullptr : settings.OutputFormat.c_str(),
                           settings.OutputFile.c_str(), nullptr);
}

// The demuxer name under which ffprobe reports what a muxer wrote.
std::string DemuxerNameOf(const std::string& muxer)
{
    static const std::map<std::string, std::string> names = {
        {"ipod", "mp4"}, {"psp", "mp4"}, {"3g2", "3g2"}, {"vob", "mpeg"}, {"dvd", "mpeg"}, {"svcd", "mpeg"},
        {"vcd", "mpeg"}, {"mp2", "mp3"}, {"adts", "aac"}, {"webm", "matroska"},
    };
    const auto found = names.find(muxer);
    return found == names.end() ? muxer : found->second;
}

bool ListHolds(const std::string& commaList, const std::string& name)
{
    return ("," + commaList + ",").find("," + name + ",") != std::string::npos;
}

struct Expected {
    std::string container;
    std::string videoCodec;  // empty for an audio-only format
    std::string audioCodec;
    int width = 0, height = 0;
    double frameRate = 0;
    int sampleRate = 0, channels = 0;
};

// The disc presets decide the picture, the sample rate and the channels; the audio encoder box
// keeps its say (its default, MP3, survives the preset).
// The encoder name the ffmpeg CLI knows for a profile's audio encoder (or a codec name).
std::string CliEncoderName(const std::string& encoder) { return encoder == "libfaac" ? "aac" : encoder; }

// The channel count the ffmpeg CLI chooses for the source and the encoder, asked once per
// encoder. It cannot convert 5.1 into WMA (wmav2 takes two channels but lists none); the engine
// asks the encoder and mixes down to stereo.
int CliChannels(const std::string& encoder)
{
    static std::map<std::string, int> known;
    if (!known.count(encoder)) {
        const int channels = FfmpegCliChannels(Fixture(kSource), CliEncoderName(encoder));
        known[encoder] = channels ? channels : encoder == "wmav2" ? 2 : 0;
    }
    return known[encoder];
}

Expected DiscExpectation(const TOutputSettings& settings)
{
    const bool pal = settings.TvStandard != "NTSC";
    Expected e;
    e.container = "mpeg";
    e.frameRate = pal ? 25.0 : 30000.0 / 1001;
    if (settings.Target == "dvd") {
        e = {e.container, "mpeg2video", "ac3", 720, pal ? 576 : 480, e.frameRate, 48000, 2};
    } else if (settings.Target == "svcd") {
        e = {e.container, "mpeg2video", "mp2", 480, pal ? 576 : 480, e.frameRate, 44100, 2};
    } else {
        e = {e.container, "mpeg1video", "mp2", 352, pal ? 288 : 240, e.frameRate, 44100, 2};
    }
    std::string encoder = e.audioCodec;
    if (!settings.AudioCodec.empty() && settings.AudioCodec != "AUTO") {
        encoder = settings.AudioCodec;
        e.audioCodec = ProbedCodecName(settings.AudioCodec);
    }
    // The VCD preset asks for stereo; the others keep the source's count (at least two).
    if (settings.Target != "vcd")
        e.channels = CliChannels(encoder);
    return e;
}

Expected ExpectationFor(const TOutputSettings& settings)
{
    if (!settings.Target.empty())
        return DiscExpectation(settings);
    const AVOutputFormat* container = ContainerOf(settings);
    Expected e;
    e.container = container ? DemuxerNameOf(container->name) : "?";
    if (!settings.AudioOnly) {
        e.videoCodec = settings.VideoCodec.empty() ? avcodec_get_name(container->video_codec)
                                                   : ProbedCodecName(settings.VideoCodec);
        const std::optional<TFrameDimensions> size = FrameSizeDimensions(settings.FrameSize);
        e.width = size ? size->Width : Source().width;
        e.height = size ? size->Height : Source().height;
        e.frameRate = settings.FrameRate.empty() ? Source().frameRate : std::atof(settings.FrameRate.c_str());
    }
    const bool containerAudio = settings.AudioCodec.empty() || settings.AudioCodec == "AUTO";
    const std::string encoder = containerAudio ? avcodec_get_name(container->audio_codec) : settings.AudioCodec;
    e.audioCodec = containerAudio ? encoder : ProbedCodecName(settings.AudioCodec);
    const bool keepRate = settings.AudioSampleRate.empty() || settings.AudioSampleRate == "AUTO";
    e.sampleRate = keepRate ? Source().sampleRate : std::stoi(settings.AudioSampleRate);
    e.channels = settings.AudioChannels.empty() ? CliChannels(encoder) : std::stoi(settings.AudioChannels);
    return e;
}

std::vector<int> AllFormats()
{
    std::vector<int> formats;
    for (const TCataloguePage& page : CataloguePages())
        for (int i = 0; i < page.EntryCount(); ++i)
            formats.push_back(page.Base + i);
    return formats;
}

class EveryFormat : public ::testing::TestWithParam<int> {};

TEST_P(EveryFormat, DefaultsConvertTheCamcorderSource)
{
    const int format = GetParam();
    ScratchDir dir;
    TCliRequest request;
    request.FormatType = format;
    request.Files = {Fixture(kSource)};
    // The settings the converter confirms for this source: its defaults follow the source's 16:9
    // pictures and rate.
    const TSourcePicture picture{Source().width, Source().height,
                                 static_cast<double>(Source().width) / Source().height, Source().frameRate};
    const TProfileOutcome profile = ConfirmProfile(request, Fixture(kSource), dir.Path().string(),
                                                   [&](const TInputOptions&) { return TSourceFacts{{}, picture}; });
    ASSERT_TRUE(profile.Settings) << profile.Error;
    const TOutputSettings& settings = *profile.Settings;

    const CliResult run = RunCli({"--format", std::to_string(format), "--out", dir.Path().string(), Fixture(kSource)});
    ASSERT_EQ(run.status, 0) << run.output;

    const Expected expected = ExpectationFor(settings);
    const MediaDetails output = ProbeDetails(settings.OutputFile);
    ASSERT_TRUE(output.readable) << settings.OutputFile << "\n" << run.output;
    EXPECT_TRUE(ListHolds(output.formatName, expected.container))
        << output.formatName << " is not " << expected.container;
    // AVI states no encoder delay, so its MP3 or AAC track runs up to 0.15 s past the picture
    // (the ffmpeg CLI's AVI files too): where there is video, its stream is what is measured.
    EXPECT_NEAR(output.MainDuration(), Source().duration, 0.1);

    const ProbedFields* video = output.First("video");
    if (expected.videoCodec.empty()) {
        EXPECT_EQ(video, nullptr);
    } else {
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->at("codec_name"), expected.videoCodec);
        const int width = std::stoi(video->at("width")), height = std::stoi(video->at("height"));
        if (expected.videoCodec == "rv10" || expected.videoCodec == "rv20") {
            // RealVideo takes multiples of 16 only, RealVideo 1 fewer than 4096 macroblocks: the
            // engine adapts the size and keeps the picture's shape.
            EXPECT_EQ(width % 16, 0);
            EXPECT_EQ(height % 16, 0);
            EXPECT_LE(width, expected.width);
            EXPECT_LE(height, expected.height);
            EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(expected.width) / expected.height, 0.05);
            if (expected.videoCodec == "rv10") {
                EXPECT_LT(width / 16 * (height / 16), 4096);
            }
        } else {
            EXPECT_EQ(width, expected.width);
            EXPECT_EQ(height, expected.height);
        }
        EXPECT_NEAR(RateValue(video->at("r_frame_rate")), expected.frameRate, 0.01);
        // No default stretches the picture: the output shows the source's shape.
        if (settings.Target.empty()) {
            EXPECT_NEAR(DisplayAspectOf(*video) / picture.DisplayAspect, 1, 0.02);
        }
    }
    const ProbedFields* audio = output.First("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->at("codec_name"), expected.audioCodec);
    EXPECT_EQ(std::stoi(audio->at("sample_rate")), expected.sampleRate);
    EXPECT_EQ(std::stoi(audio->at("channels")), expected.channels);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryFormat, ::testing::ValuesIn(AllFormats()),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
