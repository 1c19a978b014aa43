// Audio encoder set-up: a camcorder's 5.1 AC-3 sound into encoders that take fewer channels (the
// ffmpeg CLI's channel count is the judge), the messages when the options ask what an encoder
// refuses, the nearest-choice rules themselves, and an encoder that fails to open reported once.
#include "JobTestSupport.h"
#include "engine/AudioFormatChoice.h"
#include "support/LogCapture.h"
#include "support/TestMedia.h"

#include <filesystem>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const char* const kSurroundSource = "avchd2s.mts";  // 2 s, H.264 1080i with 5.1(side) AC-3

std::string Name(const AVChannelLayout& layout) { return LayoutName(layout); }

}  // namespace

TEST(AudioSetup, SurroundSoundIntoEveryCommonEncoder)
{
    // wmav2 takes at most two channels and lists none: the ffmpeg CLI fails on it, the engine
    // asks the encoder and mixes down to stereo.
    const struct {
        const char* encoder;
        int channelsWhenTheCliFails;
    } cases[] = {
        {"mp2", 0}, {"libmp3lame", 0}, {"wmav2", 2}, {"libvorbis", 0},
        {"aac", 0}, {"ac3", 0},        {"flac", 0},  {"pcm_s16le", 0},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoder);
        LogCapture log;
        const std::string output = dir / (std::string(c.encoder) + ".mkv");
        auto job = MakeJob();
        ASSERT_TRUE(job->OpenInput(Fixture(kSurroundSource)));
        job->SetOption("vn", "1");
        job->SetOption("acodec", c.encoder);
        ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
        job->Start(false);
        ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();

        const int cliChannels = FfmpegCliChannels(Fixture(kSurroundSource), c.encoder);
        const int expected = cliChannels ? cliChannels : c.channelsWhenTheCliFails;
        ASSERT_GT(expected, 0) << "the ffmpeg CLI failed on " << c.encoder;
        EXPECT_EQ(ProbedChannels(output), expected);
        EXPECT_NEAR(Probe(output).duration, 2.0, 0.1);
        EXPECT_EQ(DecodeErrors(output), "");
        // A mix-down is said once; keeping the six channels says nothing.
        EXPECT_EQ(log.Count("Encoder " + std::string(c.encoder) + " does not support the source's 6 channels (5.1(side)): "
                            "mixing them to 2 channels (stereo)"),
                  expected == 6 ? 0 : 1);
    }
}

TEST(AudioSetup, WhatTheOptionsAskAndTheEncoderRefusesIsNamed)
{
    const struct {
        std::vector<std::pair<const char*, const char*>> options;
        const char* message;
    } cases[] = {
        {{{"ac", "6"}, {"acodec", "mp2"}},
         "new_audio_stream fail: Encoder mp2 does not support 6 audio channels (-ac 6); it supports: 1 channel (mono), "
         "2 channels (stereo)"},
        {{{"ac", "6"}, {"acodec", "wmav2"}},
         "new_audio_stream fail: Encoder wmav2 does not support 6 audio channels (-ac 6); it supports: 1 channel "
         "(mono), 2 channels (stereo)"},
        {{{"sample_fmt", "s32"}, {"acodec", "mp2"}},
         "new_audio_stream fail: Encoder mp2 does not support sample format s32 (-sample_fmt s32); it supports: s16"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto job = MakeJob();
        ASSERT_TRUE(job->OpenInput(Fixture(kSurroundSource)));
        job->SetOption("vn", "1");
        for (const auto& [name, value] : c.options)
            job->SetOption(name, value);
        EXPECT_EQ(job->OpenOutput(dir / "refused.mkv", false), -1);
        EXPECT_EQ(job->LastError(), c.message);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }

    // Given before the input, -ac describes the input: the output follows the source again.
    auto job = MakeJob();
    job->SetOption("ac", "6");
    ASSERT_TRUE(job->OpenInput(Fixture("tags.mp3")));
    job->SetOption("acodec", "mp2");
    EXPECT_GT(job->OpenOutput(dir / "stereo.mp2", false), 0) << job->LastError();
}

// Calls ChooseAudioFormat directly with made-up encoder offers, with no media involved.
TEST(AudioSetup, NearestLayoutRateAndFormat)
{
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO, stereo = AV_CHANNEL_LAYOUT_STEREO;
    const AVChannelLayout side51 = AV_CHANNEL_LAYOUT_5POINT1, back51 = AV_CHANNEL_LAYOUT_5POINT1_BACK;
    const AVChannelLayout seven1 = AV_CHANNEL_LAYOUT_7POINT1, quad = AV_CHANNEL_LAYOUT_QUAD;
    // Stands in for opening the encoder: it accepts any layout with at most two channels, whatever
    // the rate and the sample format.
    const decltype(TEncoderOffer::opensWith) takesUpToTwo = [](const AVChannelLayout& layout, int, AVSampleFormat) {
        return layout.nb_channels <= 2;
    };
    const struct {
        const char* name;
        std::vector<AVChannelLayout> listed;
        bool asksTheEncoder;
        AVChannelLayout wanted;
        bool given;
        // A refusal is compared only on its first chosen.size() characters, so a case can name
        // just the start of the message.
        std::string chosen;  // layout name, or the start of the refusal
    } layouts[] = {
        {"7.1 into AC-3's list", {mono, stereo, side51, back51}, false, seven1, false, "5.1(side)"},
        {"5.1 into MP2's list", {mono, stereo}, false, side51, false, "stereo"},
        {"5.1(side) where only 5.1(back) has six", {mono, stereo, back51}, false, side51, false, "5.1"},
        {"quad into stereo or 5.1: fewer first", {stereo, side51}, false, quad, false, "stereo"},
        {"mono into a stereo-only encoder", {stereo}, false, mono, false, "stereo"},
        {"-ac 6 with a six-channel layout listed", {mono, stereo, back51}, false, side51, true, "5.1"},
        {"-ac 2 into a mono-only encoder", {mono}, false, stereo, true, "Encoder test does not support 2 audio channels"},
        {"5.1 into an encoder that lists nothing", {}, false, side51, false, "5.1(side)"},
        {"5.1 into one that lists nothing and opens with two", {}, true, side51, false, "stereo"},
        {"-ac 6 into one that opens with two",
         {}, true, side51, true, "Encoder test does not support 6 audio channels (-ac 6); it supports: 1 channel (mono), 2 channels"},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.name);
        // The offer lists the name, then layouts, rates and sample formats, then the opening
        // check; the formats loop below fills the fourth field and the rates loop the third.
        TEncoderOffer offer{"test", c.listed, {}, {}, c.asksTheEncoder ? takesUpToTwo : nullptr};
        TAudioRequest request;
        request.layout = c.wanted;
        request.channelsGiven = c.given;
        request.sampleRate = 48000;
        request.sampleFormat = AV_SAMPLE_FMT_FLTP;
        const TAudioChoice choice = ChooseAudioFormat(offer, request);
        // "quad into stereo or 5.1" shows the rule: four channels lie as far from two as from six,
        // and the smaller layout, stereo, wins.
        EXPECT_EQ(choice.refusal.empty() ? Name(choice.layout) : choice.refusal.substr(0, c.chosen.size()), c.chosen);
    }

    const struct {
        std::vector<AVSampleFormat> listed;
        AVSampleFormat wanted;
        bool given;
        // Any refusal maps to AV_SAMPLE_FMT_NONE in the comparison below.
        AVSampleFormat chosen;  // NONE: refused
    } formats[] = {
        {{AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S32}, AV_SAMPLE_FMT_FLTP, false, AV_SAMPLE_FMT_S32},  // no precision lost
        {{AV_SAMPLE_FMT_FLTP}, AV_SAMPLE_FMT_S16, false, AV_SAMPLE_FMT_FLTP},
        {{AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLT}, AV_SAMPLE_FMT_S16, false, AV_SAMPLE_FMT_S16P},
        {{AV_SAMPLE_FMT_S16}, AV_SAMPLE_FMT_S32, true, AV_SAMPLE_FMT_NONE},
        {{}, AV_SAMPLE_FMT_DBL, true, AV_SAMPLE_FMT_DBL},
    };
    for (const auto& c : formats) {
        TEncoderOffer offer{"test", {}, {}, c.listed, nullptr};
        TAudioRequest request;
        request.layout = stereo;
        request.sampleRate = 48000;
        request.sampleFormat = c.wanted;
        request.sampleFormatGiven = c.given;
        const TAudioChoice choice = ChooseAudioFormat(offer, request);
        EXPECT_EQ(choice.refusal.empty() ? choice.sampleFormat : AV_SAMPLE_FMT_NONE, c.chosen)
            << av_get_sample_fmt_name(c.wanted);
    }

    for (const bool given : {false, true}) {
        // The rate lists 32000 and 48000: 44100 is 12100 from 32000 and 3900 from 48000, so 48000
        // is chosen.
        TEncoderOffer offer{"test", {}, {32000, 48000}, {}, nullptr};
        TAudioRequest request;
        request.layout = stereo;
        request.sampleRate = 44100;
        request.sampleRateGiven = given;
        request.sampleFormat = AV_SAMPLE_FMT_S16;
        const TAudioChoice choice = ChooseAudioFormat(offer, request);
        EXPECT_EQ(choice.sampleRate, 48000);
        // The closest-rate note comes every time; only an explicitly given -ar adds a second note
        // that names the refused value.
        ASSERT_EQ(choice.notes.size(), given ? 2u : 1u);
        EXPECT_EQ(choice.notes[0].second, "Requested sampling rate unsupported using closest supported (48000)");
        if (given) {
            EXPECT_EQ(choice.notes[1].second, "Encoder test does not support 44100 Hz (-ar 44100); it supports: 32000, 48000 Hz");
        }
    }
}

TEST(AudioSetup, AnEncoderThatFailsToOpenIsReportedOnceWithItsReason)
{
    LogCapture log;
    ScratchDir dir;
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("tags.mp3")));
    job->SetOption("acodec", "mp2");
    job->SetOption("ab", "7000");  // MP2 has no such bit rate
    // Opening the output succeeds: the bad bit rate only fails when Start opens the encoder.
    ASSERT_GT(job->OpenOutput(dir / "bad.mp2", false), 0) << job->LastError();
    job->Start(false);
    const std::string message =
        "Error while opening encoder for output stream #0.0 (Audio) - maybe incorrect parameters such as bit_rate, "
        "rate, width or height. Please check error log message to find out more detail information. (mp2: bitrate 7 "
        "is not allowed in mp2)";
    EXPECT_EQ(job->ErrorMessage(), message);
    // The failure is logged once, not once per layer it passes through, and no output file is left
    // behind.
    EXPECT_EQ(log.Count("Error while opening encoder"), 1);
    EXPECT_EQ(log.Count("is not allowed in mp2"), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
