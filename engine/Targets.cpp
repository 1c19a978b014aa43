// Targets: the settings of the disc and camcorder formats vcd, svcd, dvd, dv and dv50.
#include "engine/FFmpeg.h"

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
        if (m_opt.frameRate.den == 0)
            throw FFmpegException("frame_rate is invalid.");
        bool found = NormOfRate(m_opt.frameRate, norm);
        // The rate set last need not be the inputs' (for example "r 50"): ask their video streams.
        for (size_t f = 0; !found && f < m_inputs.size(); ++f) {
            const AVFormatContext* context = m_inputs[f]->context.get();
            for (unsigned s = 0; !found && s < context->nb_streams; ++s) {
                const AVStream* stream = context->streams[s];
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                    found = NormOfRate(stream->r_frame_rate, norm) || NormOfRate(stream->avg_frame_rate, norm);
            }
        }
        if (!found)
            norm = defaultNorm == "film" ? Norm::Film : defaultNorm == "ntsc" ? Norm::Ntsc : Norm::Pal;
        if (m_opt.verbose > 0)
            LogF(llVerbose, "Assuming %s for target.", norm == Norm::Pal ? "PAL" : "NTSC");
    }

    const bool pal = norm == Norm::Pal;
    const char* frameRate = pal ? "25" : norm == Norm::Ntsc ? "30000/1001" : "24000/1001";
    const char* gop = pal ? "15" : "18";
    auto assumeAspect = [this](const char* aspect) {
        if (m_opt.frameAspectRatio == 0) {
            LogF(llInfo, "Assuming %s for aspect ratio", aspect);
            SetOption("aspect", aspect);
        }
    };
    // What the disc targets share: codecs, container, frame size and rate, GOP size.
    auto discBasics = [&](const char* videoCodec, const char* audioCodec, const char* palSize, const char* otherSize) {
        SetOption("vcodec", videoCodec);
        SetOption("acodec", audioCodec);
        SetOption("f", target);
        SetOption("s", pal ? palSize : otherSize);
        SetOption("r", frameRate);
        SetGenericOption("g", gop);
    };
    auto atLeastStereo = [this] {
        if (m_opt.audioChannels == 1) {
            m_opt.audioChannels = 2;
            m_opt.audioChannelsGiven = true;
        }
    };

    if (target == "vcd") {
        discBasics("mpeg1video", "mp2", "352x288", "352x240");
        SetGenericOption("b", "1150000");
        SetGenericOption("maxrate", "1150000");
        SetGenericOption("minrate", "1150000");
        SetGenericOption("bufsize", "327680");  // 40 KiB, in bits
        SetGenericOption("ab", "224000");
        m_opt.audioSampleRate = 44100;
        m_opt.audioSampleRateGiven = true;
        m_opt.audioChannels = 2;
        m_opt.audioChannelsGiven = true;
        SetGenericOption("packetsize", "2324");
        m_generic.SetMuxerOption("vcd", "muxrate", "1411200");  // today a private option of the muxer
        // (36000 + 3 x 1200) / 90000 s: the first packs of a VCD carry only padding.
        m_opt.muxPreload = 0.44f;
        assumeAspect("4:3");
    } else if (target == "svcd") {
        discBasics("mpeg2video", "mp2", "480x576", "480x480");
        SetGenericOption("b", "2040000");
        SetGenericOption("maxrate", "2516000");
        SetGenericOption("minrate", "0");
        SetGenericOption("bufsize", "1835008");  // 224 KiB, in bits
        // Once a member of "flags"; today a private option of the MPEG-2 encoder.
        m_generic.SetEncoderOption("mpeg2video", "scan_offset", "1");
        SetGenericOption("ab", "224000");
        m_opt.audioSampleRate = 44100;
        m_opt.audioSampleRateGiven = true;
        SetGenericOption("packetsize", "2324");
        atLeastStereo();
        assumeAspect("4:3");
    } else if (target == "dvd") {
        discBasics("mpeg2video", "ac3", "720x576", "720x480");
        SetGenericOption("b", "6000000");
        SetGenericOption("maxrate", "9000000");
        SetGenericOption("minrate", "0");
        SetGenericOption("bufsize", "1835008");
        SetGenericOption("packetsize", "2048");  // the size of a DVD sector
        m_generic.SetMuxerOption("dvd", "muxrate", "10080000");
        SetGenericOption("ab", "448000");
        m_opt.audioSampleRate = 48000;
        m_opt.audioSampleRateGiven = true;
        atLeastStereo();
        assumeAspect("16:9");
    } else if (target == "dv" || target == "dv50") {
        SetOption("f", "dv");
        SetOption("s", pal ? "720x576" : "720x480");
        SetOption("pix_fmt", target == "dv50" ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
        SetOption("r", frameRate);
        m_opt.audioSampleRate = 48000;
        m_opt.audioSampleRateGiven = true;
        m_opt.audioChannels = 2;
        m_opt.audioChannelsGiven = true;
    } else {
        throw FFmpegException("Unknown target type");
    }
}

}  // namespace vantrel
