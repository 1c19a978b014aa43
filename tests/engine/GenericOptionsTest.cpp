// Generic options: the holders that declare a name, the prefix fall-back, and the copy into real contexts.
#include "OptionTestSupport.h"

extern "C" {
#include <libavutil/opt.h>
}

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Search flags 0 look only at the object's own options, not its children's. On failure the
// expectation fails and 0 comes back.
int64_t IntOption(void* object, const char* name)
{
    int64_t value = 0;
    EXPECT_GE(av_opt_get_int(object, name, 0, &value), 0) << name;
    return value;
}

// An unknown name fails the expectation but still yields a context, one allocated for no codec.
AVCodecContextPtr EncoderContext(const char* name)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    EXPECT_NE(codec, nullptr) << name;
    return AVCodecContextPtr(avcodec_alloc_context3(codec));
}

}  // namespace

TEST(GenericOptions, HoldersDeclaringTheNameTakeTheValue)
{
    auto job = MakeJob();
    const TGenericOptions& generic = job->GenericOptions();
    // These equal libavutil's AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM and
    // AV_OPT_FLAG_SUBTITLE_PARAM. Data and attachment have no flag, so their holders take options
    // of every type.
    EXPECT_EQ(TGenericOptions::MediaTypeFlag(AVMEDIA_TYPE_VIDEO), 16);
    EXPECT_EQ(TGenericOptions::MediaTypeFlag(AVMEDIA_TYPE_AUDIO), 8);
    EXPECT_EQ(TGenericOptions::MediaTypeFlag(AVMEDIA_TYPE_DATA), 0);
    EXPECT_EQ(TGenericOptions::MediaTypeFlag(AVMEDIA_TYPE_SUBTITLE), 32);
    EXPECT_EQ(TGenericOptions::MediaTypeFlag(AVMEDIA_TYPE_ATTACHMENT), 0);

    job->SetOption("g", "100");  // video only: the video holder and the flagless data/attachment ones
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 100);
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_DATA)->gop_size, 100);
    // 12 is the untouched libavcodec default gop_size, so the audio and subtitle holders kept
    // theirs.
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_AUDIO)->gop_size, 12);
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_SUBTITLE)->gop_size, 12);

    const int64_t defaultBitRate = generic.Codec(AVMEDIA_TYPE_SUBTITLE)->bit_rate;
    job->SetOption("b", "900000");  // video and audio
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_VIDEO)->bit_rate, 900000);
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_AUDIO)->bit_rate, 900000);
    // "b" is declared for video and audio only, so the subtitle holder keeps its default.
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_SUBTITLE)->bit_rate, defaultBitRate);

    job->SetOption("ab", "64000");  // today's libraries still declare "ab", for audio
    job->SetOption("vb", "1500000");  // no holder declares "vb": the video holder's "b"
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_AUDIO)->bit_rate, 64000);
    // "vb" fell back to the video holder's "b" only; audio keeps the 64000 set through "ab".
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_VIDEO)->bit_rate, 1500000);

    job->SetOption("packetsize", "2324");  // the container holder
    EXPECT_EQ(generic.Format()->packet_size, 2324u);
    job->SetOption("sws_flags", "lanczos");  // the scaler holder
    EXPECT_EQ(generic.ScalerFlags(0), SWS_LANCZOS);
    // Names lists each accepted name once, in the order first set. "vb", taken through "b", adds
    // no entry.
    EXPECT_EQ(generic.Names(), (std::vector<std::string>{"g", "b", "ab", "packetsize", "sws_flags"}));
}

TEST(GenericOptions, UnknownNamesAndRejectedValuesChangeNothing)
{
    LogRecorder log;
    auto job = MakeJob();
    // An undeclared or blank name, or a blank value, fails without a message. Only a declared name
    // with a value the holder rejects logs an error.
    EXPECT_FALSE(job->SetGenericOption("nosuchoption", "1"));
    EXPECT_FALSE(job->SetGenericOption("  ", "1"));
    EXPECT_FALSE(job->SetGenericOption("g", " "));
    EXPECT_TRUE(log.Lines().empty()) << "an undeclared name is ignored without a message";

    EXPECT_FALSE(job->SetGenericOption("g", "many"));
    EXPECT_TRUE(log.Has(llError, "Invalid value \"many\" for option \"g\""));
    // The rejected value leaves the default in place and adds no name.
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 12);
    EXPECT_TRUE(job->GenericOptions().Names().empty());
    EXPECT_NO_THROW(job->SetOption("qmin", "fifty"));  // the option path never raises for generic options
}

TEST(GenericOptions, LowBitRatesWarn)
{
    const std::string warning =
        "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s";
    const struct {
        const char* name;
        const char* value;
        bool warns;
    } cases[] = {{"b", "800", true}, {"b", "800000", false}, {"vb", "64", true}, {"ab", "128", true}, {"ab", "128000", false}};
    // The warning follows the value: 800, 64 and 128 warn, while 800000 and 128000 do not,
    // whichever of "b", "vb" or "ab" carries it.
    for (const auto& c : cases) {
        LogRecorder log;
        auto job = MakeJob();
        job->SetOption(c.name, c.value);
        EXPECT_EQ(log.Has(llWarning, warning), c.warns) << c.name << " " << c.value;
    }
}

TEST(GenericOptions, DebugRaisesTheLoggerLevel)
{
    LogRecorder log;  // restores the level
    auto job = MakeJob();
    FFLogger().SetLogLevel(llInfo);
    job->SetOption("fdebug", "ts");  // the container holder's debug
    // "fdebug" with "ts" must move the logger from info to debug.
    EXPECT_EQ(FFLogger().LogLevel(), llDebug);
}

TEST(GenericOptions, CopyIntoRealContextsByTypeAndDirection)
{
    auto job = MakeJob();
    job->SetOption("g", "33");          // E, video
    job->SetOption("bufsize", "4000");  // E, video and audio
    job->SetOption("flags", "+gray");   // E and D, video, audio, subtitle
    job->SetOption("ab", "96000");      // E, audio
    job->SetOption("packetsize", "2048");
    job->SetOption("probesize", "50000");

    auto videoEncoder = EncoderContext("mpeg4");
    job->ApplyGenericCodecOptions(videoEncoder.get(), AVMEDIA_TYPE_VIDEO, true);
    EXPECT_EQ(videoEncoder->gop_size, 33);
    EXPECT_EQ(videoEncoder->rc_buffer_size, 4000);
    EXPECT_TRUE(videoEncoder->flags & AV_CODEC_FLAG_GRAY);
    // 200000 is the mpeg4 context's default bit rate, left untouched because "ab" is audio only.
    EXPECT_EQ(videoEncoder->bit_rate, 200000) << "an audio option does not reach a video encoder";

    // A context allocated for no codec and filled with direction false takes only options marked
    // for decoding; here that is "flags".
    AVCodecContextPtr decoder(avcodec_alloc_context3(nullptr));
    job->ApplyGenericCodecOptions(decoder.get(), AVMEDIA_TYPE_VIDEO, false);
    EXPECT_EQ(decoder->gop_size, 12) << "an encoding option does not reach a decoder";
    EXPECT_TRUE(decoder->flags & AV_CODEC_FLAG_GRAY);

    auto audioEncoder = EncoderContext("mp2");
    job->ApplyGenericCodecOptions(audioEncoder.get(), AVMEDIA_TYPE_AUDIO, true);
    EXPECT_EQ(audioEncoder->bit_rate, 96000);
    EXPECT_EQ(audioEncoder->rc_buffer_size, 4000);
    EXPECT_NE(audioEncoder->gop_size, 33) << "a video option does not reach an audio encoder";

    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, "mpeg", nullptr), 0);
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outputOwner(output, avformat_free_context);
    // For an output, "packetsize" applies and "probesize" keeps its default of 5000000. For an
    // input, "probesize" applies.
    job->ApplyGenericFormatOptions(output, true);
    EXPECT_EQ(output->packet_size, 2048u);
    EXPECT_EQ(output->probesize, 5000000) << "a demuxing option does not reach a muxer";

    AVFormatContext* input = avformat_alloc_context();
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> inputOwner(input, avformat_free_context);
    job->ApplyGenericFormatOptions(input, false);
    EXPECT_EQ(input->probesize, 50000);
}

TEST(GenericOptions, PrivateOptionsReachOnlyTheirEncoder)
{
    auto job = MakeJob();
    job->SetOption("vcodec", "libx264");
    // "vpre" names a preset. Its x264 settings land in the encoder's private options, while its
    // generic part, here gop 250, reaches any video encoder.
    job->SetOption("vpre", "ultrafast");

    auto x264 = EncoderContext("libx264");
    job->ApplyGenericCodecOptions(x264.get(), AVMEDIA_TYPE_VIDEO, true);
    // Reading coder 0 and mbtree 0 from x264's own options shows the preset reached them.
    EXPECT_EQ(IntOption(x264->priv_data, "coder"), 0);
    EXPECT_EQ(IntOption(x264->priv_data, "mbtree"), 0);

    auto other = EncoderContext("mpeg4");
    job->ApplyGenericCodecOptions(other.get(), AVMEDIA_TYPE_VIDEO, true);
    EXPECT_EQ(other->gop_size, 250) << "the generic part of the preset applies to any encoder";

    // A context without private data gets them through the options of avcodec_open2.
    AVDictionary* options = nullptr;
    // For a context without private data, AddEncoderOptions writes the encoder's private values
    // into a dictionary for avcodec_open2, which the caller frees.
    job->GenericOptions().AddEncoderOptions("libx264", &options);
    ASSERT_NE(av_dict_get(options, "partitions", nullptr, 0), nullptr);
    EXPECT_STREQ(av_dict_get(options, "partitions", nullptr, 0)->value, "none");
    EXPECT_NE(av_dict_get(options, "x264-params", nullptr, 0), nullptr);
    av_dict_free(&options);
}

TEST(GenericOptions, InputsAndOutputsTakeTheContainerOptions)
{
    ScratchDir dir;
    const std::string output = dir / "generic-options-output.mpg";
    auto job = MakeJob();
    job->SetOption("probesize", "123456");  // a demuxing option
    job->SetOption("packetsize", "2048");   // a muxing option
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4"))) << job->LastError();
    // Set before OpenInput, the demuxing option is on the input context once it opens.
    EXPECT_EQ(job->InputContext(0)->probesize, 123456);
    job->SetOption("target", "pal-dvd");
    job->SetOption("f", "dvd");
    // "target" pal-dvd with format "dvd" opens one output whose muxer takes packetsize and keeps
    // the default probesize.
    ASSERT_EQ(job->OpenOutput(output, false), 1) << job->LastError();
    AVFormatContext* context = job->OutputContext(0);
    EXPECT_EQ(context->packet_size, 2048u);
    EXPECT_EQ(context->probesize, 5000000);
    int64_t muxRate = 0;
    ASSERT_GE(av_opt_get_int(context->priv_data, "muxrate", 0, &muxRate), 0);
    // The target's mux rate lands in the muxer's private "muxrate" option.
    EXPECT_EQ(muxRate, 10080000);
    job->Reset();  // closes the output, which was never written, so it goes
    EXPECT_FALSE(std::filesystem::exists(output));
}
