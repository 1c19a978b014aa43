// Targets: the settings of the disc and camcorder formats vcd, svcd, dvd, dv and dv50.
#include "engine/FFmpeg.h"

#include "engine/JobLog.h"

#include <cmath>

namespace vantrel {
namespace {

enum class Norm { Pal, Ntsc, Film };

// 25000 for PAL rates, 29970 or 23976 for NTSC ones; 0 for a rate without a denominator.
long RateInMillihertz(AVRational rate)
{
    return rate.den ? std::lround(rate.num * 1000.0 / rate.den) : 0;
}

bool NormOfRate(AVRational rate, Norm& norm)
{
    const long millihertz = RateInMillihertz(rate);
    if (millihertz == 25000) {
        norm = Norm::Pal;
        return true;
    }
    if (millihertz == 29970 || millihertz == 23976) {
        norm = Norm::Ntsc;
        return true;
    }
    return false;
}

// The norm of the rate set last or, failing that, of the inputs' video streams; false when
// neither tells.
bool NormOfInputs(const TOptionState& options, const std::vector<std::unique_ptr<InputFile>>& inputs, Norm& norm)
{
    if (options.frameRate.den == 0)
        throw FFmpegException("frame_rate is invalid.");
    bool found = NormOfRate(options.frameRate, norm);
    // The rate set last need not be the inputs' (for example "r 50"): ask their video streams.
    for (size_t f = 0; !found && f < inputs.size(); ++f) {
        const AVFormatContext* context = inputs[f]->context.get();
        for (unsigned s = 0; !found && s < context->nb_streams; ++s) {
            const AVStream* stream = context->streams[s];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                found = NormOfRate(stream->r_frame_rate, norm) || NormOfRate(stream->avg_frame_rate, norm);
        }
    }
    return found;
}

// What one target sets, through the job's own setters and its option state.
struct TargetSettings {
    TCustomFFmpeg& job;
    TOptionState& opt;
    TGenericOptions& generic;
    const std::string& target;
    bool pal;
    const char* frameRate;

    void AssumeAspect(const char* aspect) const
    {
        if (opt.frameAspectRatio == 0) {
            TJobLog(&job).LogF(llInfo, "Assuming %s for aspect ratio", aspect);
            job.SetOption("aspect", aspect);
        }
    }
    // What the disc targets share: codecs, container, frame size and rate, GOP size.
    void DiscBasics(const char* videoCodec, const char* audioCodec, const char* palSize, const char* otherSize) const
    {
        job.SetOption("vcodec", videoCodec);
        job.SetOption("acodec", audioCodec);
        job.SetOption("f", target);
        job.SetOption("s", pal ? palSize : otherSize);
        job.SetOption("r", frameRate);
        job.SetGenericOption("g", pal ? "15" : "18");
    }
    void SampleRate(int rate) const
    {
        opt.audioSampleRate = rate;
        opt.audioSampleRateGiven = true;
    }
    void Stereo() const
    {
        opt.audioChannels = 2;
        opt.audioChannelsGiven = true;
    }
    void AtLeastStereo() const
    {
        if (opt.audioChannels == 1)
            Stereo();
    }
};

void SetVcd(const TargetSettings& t)
{
    t.DiscBasics("mpeg1video", "mp2", "352x288", "352x240");
    t.job.SetGenericOption("b", "1150000");
    t.job.SetGenericOption("maxrate", "1150000");
    t.job.SetGenericOption("minrate", "1150000");
    t.job.SetGenericOption("bufsize", "327680");  // 40 KiB, in bits
    t.job.SetGenericOption("ab", "224000");
    t.SampleRate(44100);
    t.Stereo();
    t.job.SetGenericOption("packetsize", "2324");
    t.generic.SetMuxerOption("vcd", "muxrate", "1411200");  // today a private option of the muxer
    // (36000 + 3 x 1200) / 90000 s: the first packs of a VCD carry only padding.
    t.opt.muxPreload = 0.44f;
    t.AssumeAspect("4:3");
}

void SetSvcd(const TargetSettings& t)
{
    t.DiscBasics("mpeg2video", "mp2", "480x576", "480x480");
    t.job.SetGenericOption("b", "2040000");
    t.job.SetGenericOption("maxrate", "2516000");
    t.job.SetGenericOption("minrate", "0");
    t.job.SetGenericOption("bufsize", "1835008");  // 224 KiB, in bits
    // Once a member of "flags"; today a private option of the MPEG-2 encoder.
    t.generic.SetEncoderOption("mpeg2video", "scan_offset", "1");
    t.job.SetGenericOption("ab", "224000");
    t.SampleRate(44100);
    t.job.SetGenericOption("packetsize", "2324");
    t.AtLeastStereo();
    t.AssumeAspect("4:3");
}

void SetDvd(const TargetSettings& t)
{
    t.DiscBasics("mpeg2video", "ac3", "720x576", "720x480");
    t.job.SetGenericOption("b", "6000000");
    t.job.SetGenericOption("maxrate", "9000000");
    t.job.SetGenericOption("minrate", "0");
    t.job.SetGenericOption("bufsize", "1835008");
    t.job.SetGenericOption("packetsize", "2048");  // the size of a DVD sector
    t.generic.SetMuxerOption("dvd", "muxrate", "10080000");
    t.job.SetGenericOption("ab", "448000");
    t.SampleRate(48000);
    t.AtLeastStereo();
    t.AssumeAspect("16:9");
}

void SetDv(const TargetSettings& t)
{
    t.job.SetOption("f", "dv");
    t.job.SetOption("s", t.pal ? "720x576" : "720x480");
    t.job.SetOption("pix_fmt", t.target == "dv50" ? "yuv422p" : t.pal ? "yuv420p" : "yuv411p");
    t.job.SetOption("r", t.frameRate);
    t.SampleRate(48000);
    t.Stereo();
}

}  // namespace

void TCustomFFmpeg::SetTarget(const std::string& target, const std::string& normName, const std::string& defaultNorm)
{
    Norm norm;
    if (normName == "pal") {
        norm = Norm::Pal;
    } else if (normName == "ntsc") {
        norm = Norm::Ntsc;
    } else if (normName == "film") {
        norm = Norm::Film;
    } else {
        if (!NormOfInputs(m_opt, m_inputs, norm))
            norm = defaultNorm == "film" ? Norm::Film : defaultNorm == "ntsc" ? Norm::Ntsc : Norm::Pal;
        if (m_opt.verbose > 0)
            LogF(llVerbose, "Assuming %s for target.", norm == Norm::Pal ? "PAL" : "NTSC");
    }
    const bool pal = norm == Norm::Pal;
    const TargetSettings settings{*this, m_opt, m_generic, target, pal,
                                  pal ? "25" : norm == Norm::Ntsc ? "30000/1001" : "24000/1001"};
    if (target == "vcd")
        SetVcd(settings);
    else if (target == "svcd")
        SetSvcd(settings);
    else if (target == "dvd")
        SetDvd(settings);
    else if (target == "dv" || target == "dv50")
        SetDv(settings);
    else
        throw FFmpegException("Unknown target type");
}

}  // namespace vantrel
