// Targets: norm from the prefix, the frame rate or the inputs, and the settings of each target.
#include "OptionTestSupport.h"

extern "C" {
#include <libavutil/opt.h>
}

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Reads the frame rate from the job's option state.
AVRational Rate(const TCustomFFmpeg& job) { return job.Options().frameRate; }
// Compares numerator and denominator as written without reducing, so 50/2 does not count as 25/1.
bool SameRate(AVRational a, int num, int den) { return a.num == num && a.den == den; }

}  // namespace

// pal-vcd fills in codecs, format, size, rate, rate control, audio and mux settings, and assumes
// 4:3 with an info message. Because the norm was named, no "for target." detection message is
// logged.
TEST(Targets, VcdSettingsForEachNorm)
{
    LogRecorder log;
    auto job = MakeJob();
    job->SetOption("target", "pal-vcd");
    const TOptionState& o = job->Options();
    const TGenericOptions& generic = job->GenericOptions();
    const AVCodecContext* video = generic.Codec(AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(o.videoCodecName, "mpeg1video");
    EXPECT_EQ(o.audioCodecName, "mp2");
    EXPECT_EQ(o.formatName, "vcd");
    EXPECT_EQ(o.frameWidth, 352);
    EXPECT_EQ(o.frameHeight, 288);
    EXPECT_TRUE(SameRate(Rate(*job), 25, 1));
    EXPECT_EQ(video->gop_size, 15);
    EXPECT_EQ(video->bit_rate, 1150000);
    EXPECT_EQ(video->rc_max_rate, 1150000);
    EXPECT_EQ(video->rc_min_rate, 1150000);
    EXPECT_EQ(video->rc_buffer_size, 327680);
    EXPECT_EQ(generic.Codec(AVMEDIA_TYPE_AUDIO)->bit_rate, 224000);
    EXPECT_EQ(o.audioSampleRate, 44100);
    EXPECT_EQ(o.audioChannels, 2);
    EXPECT_EQ(generic.Format()->packet_size, 2324u);
    EXPECT_EQ(generic.MuxerOption("vcd", "muxrate"), "1411200");
    // 0.44f is compared with exact equality, so the stored value has to be that same float
    // literal.
    EXPECT_EQ(o.muxPreload, 0.44f);
    EXPECT_FLOAT_EQ(o.frameAspectRatio, 4.0f / 3.0f);
    EXPECT_TRUE(log.Has(llInfo, "Assuming 4:3 for aspect ratio"));
    EXPECT_FALSE(log.Has(llVerbose, "for target.")) << "a given norm is not detected";

    auto ntsc = MakeJob();
    ntsc->SetOption("aspect", "16:9");
    // An aspect ratio set before the target is kept, while NTSC still brings its own height, rate
    // and GOP size.
    ntsc->SetOption("target", "ntsc-vcd");  // never needs a frame rate
    EXPECT_EQ(ntsc->Options().frameHeight, 240);
    EXPECT_TRUE(SameRate(Rate(*ntsc), 30000, 1001));
    EXPECT_EQ(ntsc->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 18);
    EXPECT_FLOAT_EQ(ntsc->Options().frameAspectRatio, 16.0f / 9.0f) << "an aspect ratio set before stays";
}

// The audio channel count set before film-svcd is overwritten by the target's 2. The rate is
// 24000/1001 at 480x480, rc_min_rate stays 0 and scan_offset is stored as the private option text
// "true". pal-dvd assumes 16:9 and logs that.
TEST(Targets, SvcdAndDvdSettings)
{
    LogRecorder log;
    auto svcd = MakeJob();
    svcd->SetOption("ac", "1");
    svcd->SetOption("target", "film-svcd");
    const AVCodecContext* video = svcd->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(svcd->Options().videoCodecName, "mpeg2video");
    EXPECT_EQ(svcd->Options().audioCodecName, "mp2");
    EXPECT_EQ(svcd->Options().formatName, "svcd");
    EXPECT_EQ(svcd->Options().frameWidth, 480);
    EXPECT_EQ(svcd->Options().frameHeight, 480);
    EXPECT_TRUE(SameRate(Rate(*svcd), 24000, 1001));
    EXPECT_EQ(video->gop_size, 18);
    EXPECT_EQ(video->bit_rate, 2040000);
    EXPECT_EQ(video->rc_max_rate, 2516000);
    EXPECT_EQ(video->rc_min_rate, 0);
    EXPECT_EQ(video->rc_buffer_size, 1835008);
    EXPECT_EQ(svcd->GenericOptions().EncoderOption("mpeg2video", "scan_offset"), "true");
    EXPECT_EQ(svcd->Options().audioChannels, 2);
    EXPECT_EQ(svcd->GenericOptions().Format()->packet_size, 2324u);

    auto dvd = MakeJob();
    dvd->SetOption("target", "pal-dvd");
    video = dvd->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(dvd->Options().audioCodecName, "ac3");
    EXPECT_EQ(dvd->Options().formatName, "dvd");
    EXPECT_EQ(dvd->Options().frameWidth, 720);
    EXPECT_EQ(dvd->Options().frameHeight, 576);
    EXPECT_EQ(video->bit_rate, 6000000);
    EXPECT_EQ(video->rc_max_rate, 9000000);
    EXPECT_EQ(dvd->GenericOptions().Format()->packet_size, 2048u);
    EXPECT_EQ(dvd->GenericOptions().MuxerOption("dvd", "muxrate"), "10080000");
    EXPECT_EQ(dvd->GenericOptions().Codec(AVMEDIA_TYPE_AUDIO)->bit_rate, 448000);
    EXPECT_EQ(dvd->Options().audioSampleRate, 48000);
    EXPECT_FLOAT_EQ(dvd->Options().frameAspectRatio, 16.0f / 9.0f);
    EXPECT_TRUE(log.Has(llInfo, "Assuming 16:9 for aspect ratio"));
}

// DV picks the pixel format by norm: 4:2:0 for PAL, 4:1:1 for NTSC and film, and 4:2:2 for either
// dv50 norm. The channel count set earlier becomes 2, and no video codec name is set.
TEST(Targets, DvPixelFormatsByNorm)
{
    const struct {
        const char* target;
        AVPixelFormat format;
        int height;
    } cases[] = {{"pal-dv", AV_PIX_FMT_YUV420P, 576}, {"ntsc-dv", AV_PIX_FMT_YUV411P, 480},
                 {"film-dv", AV_PIX_FMT_YUV411P, 480}, {"pal-dv50", AV_PIX_FMT_YUV422P, 576},
                 {"ntsc-dv50", AV_PIX_FMT_YUV422P, 480}};
    for (const auto& c : cases) {
        auto job = MakeJob();
        job->SetOption("ac", "1");
        job->SetOption("target", c.target);
        EXPECT_EQ(job->Options().formatName, "dv") << c.target;
        EXPECT_EQ(job->Options().framePixFmt, c.format) << c.target;
        EXPECT_EQ(job->Options().frameHeight, c.height) << c.target;
        EXPECT_EQ(job->Options().audioSampleRate, 48000) << c.target;
        EXPECT_EQ(job->Options().audioChannels, 2) << c.target;
        EXPECT_TRUE(job->Options().videoCodecName.empty()) << c.target;
    }
}

// With the norm "auto", a rate of 25 means PAL, and 30000/1001 or 24000/1001 means NTSC (the rate
// then becomes 30000/1001). A rate that fits neither falls back to the given default: film still
// reports NTSC but keeps 24000/1001, while secam counts as PAL. An opened input's 25 fps video
// decides ahead of both "r" and the default.
TEST(Targets, NormDetection)
{
    const struct {
        const char* rate;      // "r" before the target, or null
        bool openInput;        // the 25 fps fixture
        const char* defaultNorm;
        int height;            // 288 = PAL, 240 = NTSC or FILM
        int rateNum, rateDen;
        const char* logged;
    } cases[] = {
        {"25", false, "ntsc", 288, 25, 1, "Assuming PAL for target."},
        {"30000/1001", false, "pal", 240, 30000, 1001, "Assuming NTSC for target."},
        {"24000/1001", false, "pal", 240, 30000, 1001, "Assuming NTSC for target."},
        {"50", false, "ntsc", 240, 30000, 1001, "Assuming NTSC for target."},  // the default norm
        {"50", false, "film", 240, 24000, 1001, "Assuming NTSC for target."},
        {"50", false, "secam", 288, 25, 1, "Assuming PAL for target."},
        {nullptr, true, "ntsc", 288, 25, 1, "Assuming PAL for target."},  // the input's rate
        {"50", true, "ntsc", 288, 25, 1, "Assuming PAL for target."},     // the input's video stream
    };
    for (const auto& c : cases) {
        LogRecorder log;
        auto job = MakeJob();
        if (c.openInput) {
            ASSERT_TRUE(job->OpenInput(Fixture("small.mp4"))) << job->LastError();
        }
        if (c.rate)
            job->SetOption("r", c.rate);
        job->SetTarget("vcd", "auto", c.defaultNorm);
        // Builds a label such as "50 input ntsc" so a failing row can be identified.
        const std::string label = std::string(c.rate ? c.rate : "-") + (c.openInput ? " input " : " ") + c.defaultNorm;
        EXPECT_EQ(job->Options().frameHeight, c.height) << label;
        EXPECT_TRUE(SameRate(Rate(*job), c.rateNum, c.rateDen)) << label;
        EXPECT_TRUE(log.Has(llVerbose, c.logged)) << label;
    }

    // At verbosity 0 the detection message is not logged at all.
    LogRecorder log;
    auto quiet = MakeJob();
    quiet->SetOption("v", "0");
    quiet->SetOption("r", "25");
    quiet->SetOption("target", "dvd");
    EXPECT_FALSE(log.Has(llVerbose, "for target.")) << "only with verbose > 0";
}

// Setting a second target overwrites the first target's values, but a value only the first target
// sets (scan_offset from ntsc-svcd) is kept. The settings are read back from a real dvd muxer
// context and a real mpeg2video encoder context.
TEST(Targets, SettingsReachTheRealContexts)
{
    auto job = MakeJob();
    job->SetOption("target", "ntsc-svcd");
    job->SetOption("target", "pal-dvd");  // the last target's values win

    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, "dvd", nullptr), 0);
    // Frees the output context with avformat_free_context when the test ends, including on an
    // early ASSERT return.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(output, avformat_free_context);
    job->ApplyGenericFormatOptions(output, true);
    EXPECT_EQ(output->packet_size, 2048u);
    int64_t muxRate = 0;
    // muxrate is a private option of the muxer, so it is read from priv_data.
    ASSERT_GE(av_opt_get_int(output->priv_data, "muxrate", 0, &muxRate), 0);
    EXPECT_EQ(muxRate, 10080000);

    const AVCodec* mpeg2 = avcodec_find_encoder_by_name("mpeg2video");
    AVCodecContextPtr encoder(avcodec_alloc_context3(mpeg2));
    job->ApplyGenericCodecOptions(encoder.get(), AVMEDIA_TYPE_VIDEO, true);
    EXPECT_EQ(encoder->gop_size, 15);
    EXPECT_EQ(encoder->bit_rate, 6000000);
    EXPECT_EQ(encoder->rc_buffer_size, 1835008);
    int64_t scanOffset = 0;
    ASSERT_GE(av_opt_get_int(encoder->priv_data, "scan_offset", 0, &scanOffset), 0);
    EXPECT_EQ(scanOffset, 1) << "kept from the svcd target";
}
