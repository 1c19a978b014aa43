// The option table: every option name the job handles itself, in dispatch order, and SetOption.
//
// Names are compared exactly; the first entry with the name handles it and dispatch ends. Any
// other name is a generic library option (GenericOptions.h).
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "engine/OptionValues.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <ctime>
#include <unistd.h>

namespace vantrel {

using OptionHandler = void (*)(TCustomFFmpeg& job, const std::string& name, const std::string& value);

// How the classic command line writes an option: followed by its value, or alone (a flag, which
// stands for the value "1").
enum OptionArgument { kValue, kFlag };

// One dispatch row. `name` is matched exactly and case-sensitively by SetOption and OptionIsFlag,
// and `handler` receives the matched name as well as the value.
struct OptionEntry {
    const char* name;
    OptionHandler handler;
    // Only OptionIsFlag reads this field; SetOption passes whatever value it is given, whichever
    // kind the row is.
    OptionArgument argument = kValue;
};

// The handlers; a friend of the job, so each one is a small function of (job, name, value).
struct OptionHandlers {
    using Job = TCustomFFmpeg;
    using Text = std::string;

    // --- Fields set directly from a value.
    template <bool TOptionState::*Field>
    static void Bool(Job& job, const Text&, const Text& value) { job.m_opt.*Field = ParseBoolValue(value); }
    // Sets the field to true whatever the value is, so "0" does not clear it; Bool is the form
    // that does.
    template <bool TOptionState::*Field>
    static void On(Job& job, const Text&, const Text&) { job.m_opt.*Field = true; }
    // A non-integer value throws an error that names the option, through ParseIntValue.
    template <int TOptionState::*Field>
    static void Int(Job& job, const Text& name, const Text& value) { job.m_opt.*Field = ParseIntValue(name, value); }
    template <float TOptionState::*Field>
    static void Float(Job& job, const Text& name, const Text& value)
    {
        // The value is parsed as a double and then narrowed, so precision beyond float is lost.
        job.m_opt.*Field = static_cast<float>(ParseFloatValue(name, value));
    }
    // The value is stored as given, without trimming.
    template <std::string TOptionState::*Field>
    static void String(Job& job, const Text&, const Text& value) { job.m_opt.*Field = value; }
    // MediaType indexes maxFrames; the table uses the data, video and audio media types.
    template <int MediaType>
    static void FrameLimit(Job& job, const Text& name, const Text& value)
    {
        // The limit is stored as parsed, with no range check in this handler.
        job.m_opt.maxFrames[MediaType] = ParseIntValue(name, value);
    }

    // --- Options kept for compatibility.
    static void DoNothing(Job& job, const Text& name, const Text&) { job.Log(llInfo, "Do nothing: option - " + name); }
    // These options are refused with an exception, which stops the option from being applied at
    // all.
    static void Todo(Job&, const Text& name, const Text&) { throw FFmpegException("TODO: option - " + name); }
    // All five pad options share this handler and point the user to the pad filter instead.
    static void Pad(Job&, const Text&, const Text&) { throw FFmpegException("Please use vfilters=pad"); }
    // The value is ignored; only a warning is logged.
    static void TimeLimit(Job& job, const Text&, const Text&)
    {
        job.Log(llWarning, "Warning: -timelimit not implemented on Windows");
    }

    // --- General and input/output options.
    static void LogLevel(Job&, const Text&, const Text& value)
    {
        // Any std::exception from the logger is replaced by one message that lists the accepted
        // level names.
        try {
            FFLogger().SetLogLevelByName(value);
        } catch (const std::exception&) {
            throw FFmpegException("Invalid loglevel \"" + value +
                                  "\": use quiet, panic, fatal, error, warning, info, verbose, debug or a number");
        }
    }

    // The name is stored first, and the pgmyuv case then overrides it. The result is the image2
    // format with the compatibility flag set.
    static void FormatName(Job& job, const Text&, const Text& value)
    {
        job.m_opt.formatName = value;
        if (value == "pgmyuv") {
            job.m_opt.pgmyuvCompatibility = true;
            job.m_opt.formatName = "image2";
            job.Log(llInfo, "pgmyuv format is deprecated, use image2");
        }
    }

    // The limit is checked before parsing, so a map over the limit is rejected even if its text is
    // malformed.
    static void Map(Job& job, const Text&, const Text& value)
    {
        if (static_cast<int>(job.m_streamMaps.size()) >= job.m_maxFiles * MAX_STREAMS)
            throw FFmpegException(Format("Too many stream maps (at most %d)", job.m_maxFiles * MAX_STREAMS));
        TStreamMap map;
        const char* p = value.c_str();
        // ReadCNumber skips one separator after each number. For "0:1,1:0" the result is file 0,
        // stream 1, sync file 1, sync stream 0.
        map.fileIndex = ReadCNumber(p);
        map.streamIndex = ReadCNumber(p);
        // Text left after the second number means a sync stream is given. Otherwise, as with
        // "0:1", the stream syncs to itself.
        if (*p) {
            map.syncFileIndex = ReadCNumber(p);
            map.syncStreamIndex = ReadCNumber(p);
        } else {
            map.syncFileIndex = map.fileIndex;
            map.syncStreamIndex = map.streamIndex;
        }
        job.m_streamMaps.push_back(map);
    }

    // The limit is one map per possible file, m_maxFiles.
    static void MapMetaData(Job& job, const Text&, const Text& value)
    {
        if (static_cast<int>(job.m_metaDataMaps.size()) >= job.m_maxFiles)
            throw FFmpegException(Format("Too many metadata maps (at most %d)", job.m_maxFiles));
        TMetaDataMap map;
        const char* p = value.c_str();
        // The order is output first, then input: "1:0" copies the metadata of input 0 to output 1.
        map.outFile = ReadCNumber(p);
        map.inFile = ReadCNumber(p);
        job.m_metaDataMaps.push_back(map);
    }

    static void RecordingTime(Job& job, const Text& name, const Text& value)
    {
        // The value is read as a duration in microseconds. SetRecordingTime also makes it the
        // job's total duration.
        job.SetRecordingTime(ParseTimeValue(name, value, true));
    }
    static void FileSizeLimit(Job& job, const Text& name, const Text& value)
    {
        // Parsed as a 64-bit integer because byte limits can exceed the int range.
        job.m_opt.limitFileSize = ParseInt64Value(name, value);
    }
    static void StartTime(Job& job, const Text& name, const Text& value)
    {
        job.SetStartTime(ParseTimeValue(name, value, true));
    }
    static void InputTsOffset(Job& job, const Text& name, const Text& value)
    {
        // Stored as a microsecond duration, unlike the ss and t handlers, which go through
        // setters.
        job.m_opt.inputTsOffset = ParseTimeValue(name, value, true);
    }

    static void InputTsScale(Job& job, const Text& name, const Text& value)
    {
        // The form is "stream:scale". For "1:0.5", ReadCNumber returns 1 and leaves p at "0.5".
        const char* p = value.c_str();
        const int stream = ReadCNumber(p);
        const double scale = ParseFloatValue(name, p);
        // Both bounds are checked after parsing and before m_pendingTsScale is indexed.
        if (stream >= MAX_STREAMS)
            throw FFmpegException(Format("stream index over MAX_STREAMS(%d)", MAX_STREAMS));
        if (stream < 0)
            throw FFmpegException(Format("Invalid stream index %d for option \"%s\"", stream, name.c_str()));
        job.m_pendingTsScale[stream] = scale;
    }

    static void RecordingTimestamp(Job& job, const Text& name, const Text& value)
    {
        // The value is parsed as a date, not a duration; av_parse_time gives microseconds, rounded
        // here to whole seconds (1500000 gives 2).
        job.m_opt.recTimestamp = std::llround(ParseTimeValue(name, value, false) / 1000000.0);
    }

    static void Metadata(Job& job, const Text&, const Text& value)
    {
        // The split is at the first "=": "title=a=b" gives the key "title" and the value "a=b";
        // "=x" gives an empty key.
        const size_t equals = value.find('=');
        if (equals == std::string::npos)
            throw FFmpegException("Missing =");
        job.AddMetadata(value.substr(0, equals), value.substr(equals + 1));
    }

    static void Verbose(Job& job, const Text& name, const Text& value) { job.SetVerbose(ParseIntValue(name, value)); }

    static void Target(Job& job, const Text&, const Text& value)
    {
        // A "pal-", "ntsc-" or "film-" prefix selects the norm. "pal-dvd" calls SetTarget("dvd",
        // "pal", "ntsc"), with the remainder passed untrimmed.
        for (const char* norm : {"pal", "ntsc", "film"}) {
            const std::string prefix = std::string(norm) + "-";
            if (value.compare(0, prefix.size(), prefix) == 0) {
                job.SetTarget(value.substr(prefix.size()), norm, "ntsc");
                return;
            }
        }
        // Without a known prefix, the whole trimmed value is the target and the norm is "auto".
        job.SetTarget(TrimText(value), "auto", "ntsc");
    }

    static void VideoSync(Job& job, const Text& name, const Text& value)
    {
        job.SetVideoSyncMethod(ParseIntValue(name, value));
    }
    static void AudioSync(Job& job, const Text& name, const Text& value)
    {
        job.SetAudioSyncMethod(ParseIntValue(name, value));
    }
    // SetProgramId ignores negative ids, so "-1" parses but changes nothing.
    static void ProgramId(Job& job, const Text& name, const Text& value) { job.SetProgramId(ParseIntValue(name, value)); }

    // --- Video options.
    // "b", "vb", "ab": generic options, with a warning for values that look like kbit/s.
    static void BitRate(Job& job, const Text& name, const Text& value)
    {
        // The generic option is set first, so the codec context inspected next already holds the
        // new bit_rate.
        job.SetGenericOption(name, value);
        // "ab" inspects the audio holder, while "b" and "vb" inspect the video one. A null holder
        // means no warning is given.
        const AVCodecContext* holder = job.m_generic.Codec(name == "ab" ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO);
        // For example, "128" gives bit_rate 128, which is below 1000 and so triggers the kbit/s
        // warning.
        if (holder && holder->bit_rate < 1000)
            job.Log(llWarning, "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s");
    }

    static void FrameRate(Job& job, const Text&, const Text& value)
    {
        // av_parse_video_rate accepts fractions such as "30000/1001", plain numbers and the
        // library's rate abbreviations.
        if (av_parse_video_rate(&job.m_opt.frameRate, value.c_str()) < 0)
            throw FFmpegException("Incorrect frame rate");
    }

    static void FrameSize(Job& job, const Text&, const Text& value)
    {
        // ParseFrameSize tries the library's size syntax and then a looser width-separator-height
        // reading.
        if (!ParseFrameSize(value, job.m_opt.frameWidth, job.m_opt.frameHeight))
            throw FFmpegException("Incorrect frame size");
    }

    static void Aspect(Job& job, const Text&, const Text& value)
    {
        // ParseAspectValue returns 0 for text it cannot read, so 0 is the failure signal here.
        // "4:3" stores about 1.333.
        job.m_opt.frameAspectRatio = static_cast<float>(ParseAspectValue(value));
        if (job.m_opt.frameAspectRatio == 0)
            throw FFmpegException("Incorrect aspect ratio specification.");
    }

    static void PixelFormat(Job& job, const Text&, const Text& value)
    {
        // "list" only logs every known pixel format and leaves framePixFmt unchanged.
        if (value == "list") {
            // Each line is formatted into this 128-byte buffer before being trimmed and logged.
            char line[128];
            // Passing AV_PIX_FMT_NONE makes the library produce the column header line.
            job.Log(llInfo, TrimText(av_get_pix_fmt_string(line, sizeof line, AV_PIX_FMT_NONE)));
            for (const AVPixFmtDescriptor* d = av_pix_fmt_desc_next(nullptr); d; d = av_pix_fmt_desc_next(d))
                job.Log(llInfo, TrimText(av_get_pix_fmt_string(line, sizeof line, av_pix_fmt_desc_get_id(d))));
            return;
        }
        // Unlike sample_fmt, an unknown pixel format name throws instead of being stored as NONE.
        job.m_opt.framePixFmt = av_get_pix_fmt(value.c_str());
        if (job.m_opt.framePixFmt == AV_PIX_FMT_NONE)
            throw FFmpegException("Unknown pixel format requested: " + value);
    }

    // Crop bands: which band, and which dimension it takes from.
    template <int TOptionState::*Band, int TOptionState::*Dimension, bool Vertical>
    static void Crop(Job& job, const Text& name, const Text& value)
    {
        // Zero or negative bands are ignored without a message.
        const int band = ParseIntValue(name, value);
        if (band <= 0)
            return;
        // The band is compared with the current dimension, which each earlier crop has already
        // reduced. With frameHeight 480, croptop 16 leaves 464, and cropbottom 470 then throws. If
        // the dimension is still 0, every positive band throws.
        if (band >= job.m_opt.*Dimension)
            throw FFmpegException(std::string(Vertical ? "Vertical" : "Horizontal") +
                                  " crop dimensions are outside the range of the original image.\n"
                                  "Remember to crop first and scale second.");
        job.Log(llWarning, "CropXXX is deprecated in favor of the crop avfilter");
        job.m_opt.*Band = band;
        job.m_opt.*Dimension -= band;
    }

    static void QScale(Job& job, const Text& name, const Text& value)
    {
        // The negated form also rejects NaN, because every comparison with NaN is false.
        const double scale = ParseFloatValue(name, value);
        if (!(scale > 0 && scale <= 255))
            throw FFmpegException("qscale must be > 0.0 and <= 255");
        job.m_opt.videoQScale = static_cast<float>(scale);
    }

    // "vcodec", "acodec", "scodec": a codec name for the next stream, or stream copy.
    template <std::string TOptionState::*CodecName, bool TOptionState::*StreamCopy>
    static void Codec(Job& job, const Text&, const Text& value)
    {
        // "copy" only sets the stream-copy flag. A codec name only sets the name and leaves any
        // earlier copy flag as it was.
        if (value == "copy")
            job.m_opt.*StreamCopy = true;
        else
            job.m_opt.*CodecName = value;
    }

    static void Pass(Job& job, const Text& name, const Text& value)
    {
        // Any integer other than 1 or 2 throws; a non-integer throws from ParseIntValue first.
        const int pass = ParseIntValue(name, value);
        if (pass != 1 && pass != 2)
            throw FFmpegException("pass number can be only 1 or 2");
        job.m_opt.doPass = pass;
    }

    static void VideoStats(Job& job, const Text&, const Text&)
    {
        // The value is ignored. The file name is built from the program folder and the local time
        // as HHMMSS, giving for example vstats_143005.log.
        const time_t now = std::time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        char clock[16];
        std::strftime(clock, sizeof clock, "%H%M%S", &local);
        job.m_opt.vstatsFileName = Format("%svstats_%s.log", ProgramFolder().c_str(), clock);
    }

    static void VideoHook(Job& job, const Text&, const Text& value)
    {
        // `words` owns the strings that argv points into, so it has to outlive the Add call.
        std::vector<std::string> words = SplitHookArguments(value);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        // argv ends with a null pointer, which the count passed to Add does not include.
        argv.push_back(nullptr);
        if (job.m_frameHooks.Add(static_cast<int>(words.size()), argv.data()) != 0)
            throw FFmpegException("Failed to add video hook function: " + value);
    }

    template <std::optional<std::array<uint16_t, 64>> TOptionState::*Matrix>
    static void QuantMatrix(Job& job, const Text& name, const Text& value)
    {
        // The optional becomes set only when all 64 coefficients parse; a syntax error throws and
        // leaves it unchanged.
        job.m_opt.*Matrix = ParseMatrixValue(name, value);
    }

    template <uint32_t TOptionState::*Tag>
    static void CodecTag(Job& job, const Text& name, const Text& value)
    {
        // The message is chosen by the option's first letter: vtag, atag, or anything else, which
        // in the table is stag.
        const char* message = name[0] == 'v'   ? "video tag parameter must be 4 chars"
                              : name[0] == 'a' ? "audio tag parameter must be 4 chars"
                                               : "subtitle tag parameter must be 4 chars";
        job.m_opt.*Tag = ParseCodecTag(value, message);
    }

    // "newvideo", "newaudio", "newsubtitle": one more stream on the last output file.
    static OutputFile& LastOutput(Job& job)
    {
        // The new-stream options must follow at least one output file, and they always apply to
        // the most recent one.
        if (job.m_outputs.empty())
            throw FFmpegException("At least one output file must be specified");
        return *job.m_outputs.back();
    }
    static void NewVideo(Job& job, const Text&, const Text&) { job.NewVideoStream(LastOutput(job)); }
    static void NewAudio(Job& job, const Text&, const Text&) { job.NewAudioStream(LastOutput(job)); }
    static void NewSubtitle(Job& job, const Text&, const Text&) { job.NewSubtitleStream(LastOutput(job)); }

    static void StreamId(Job& job, const Text& name, const Text& value)
    {
        const size_t colon = value.find(':');
        // Both sides of the first ":" must be non-empty, so ":5" and "3:" are rejected before any
        // number is parsed.
        if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
            throw FFmpegException(Format("Invalid value \"%s\" for option \"%s\", required syntax is \"index:value\"",
                                         value.c_str(), name.c_str()));
        const int index = ParseIntValue(name, value.substr(0, colon));
        const int id = ParseIntValue(name, value.substr(colon + 1));
        // The index is checked after parsing, so "-1:5" passes the syntax check and then throws
        // here. "0:257" sets streamIdMap[0] to 257.
        if (index < 0 || index >= MAX_STREAMS)
            throw FFmpegException(Format("Invalid stream index %d for option \"%s\" (at most %d streams)", index,
                                         name.c_str(), MAX_STREAMS));
        job.m_opt.streamIdMap[index] = id;
    }

    // --- Audio options.
    // "ar", "ac": a positive value is asked of the encoder (it no longer follows the input).
    template <int TOptionState::*Field, bool TOptionState::*Given>
    static void AskedPositive(Job& job, const Text& name, const Text& value)
    {
        // A non-integer still throws, but zero or a negative number leaves both the value and its
        // "given" flag unchanged.
        const int number = ParseIntValue(name, value);
        if (number > 0) {
            job.m_opt.*Field = number;
            job.m_opt.*Given = true;
        }
    }

    // SetVolume ignores negative values.
    static void Volume(Job& job, const Text& name, const Text& value) { job.SetVolume(ParseIntValue(name, value)); }

    static void SampleFormat(Job& job, const Text&, const Text& value)
    {
        // "list" logs the header line, which AV_SAMPLE_FMT_NONE produces, and then every sample
        // format from 0 up to AV_SAMPLE_FMT_NB.
        if (value == "list") {
            char line[128];
            job.Log(llInfo, TrimText(av_get_sample_fmt_string(line, sizeof line, AV_SAMPLE_FMT_NONE)));
            for (int format = 0; format < AV_SAMPLE_FMT_NB; ++format)
                job.Log(llInfo, TrimText(av_get_sample_fmt_string(line, sizeof line, static_cast<AVSampleFormat>(format))));
            return;
        }
        job.m_opt.audioSampleFmt = av_get_sample_fmt(value.c_str());
        // An unknown name does not throw: it stores AV_SAMPLE_FMT_NONE and clears the given flag.
        job.m_opt.audioSampleFmtGiven = job.m_opt.audioSampleFmt != AV_SAMPLE_FMT_NONE;
    }

    // --- Subtitle and filter options.
    static void BitstreamFilter(Job& job, const Text& name, const Text& value)
    {
        // An empty value, or one with an empty filter name, is ignored without a message.
        if (value.empty() || value[0] == '=')
            return;
        // Only the text before the first "=" is looked up and stored: "h264_mp4toannexb=x" stores
        // "h264_mp4toannexb".
        const std::string filterName = value.substr(0, value.find('='));
        // The lookup uses the untrimmed name; only the error message trims the value.
        if (!av_bsf_get_by_name(filterName.c_str()))
            throw FFmpegException("Unknown bitstream filter " + TrimText(value));
        (name[0] == 'v'   ? job.m_opt.videoBitstreamFilters
         : name[0] == 'a' ? job.m_opt.audioBitstreamFilters
                          : job.m_opt.subtitleBitstreamFilters)
            .push_back(filterName);
    }

    // The option name (apre, vpre, spre or fpre) is passed along with the value.
    static void Preset(Job& job, const Text& name, const Text& value) { job.ApplyPreset(name, value); }

    // The folder of the running program, with a trailing "/".
    static std::string ProgramFolder()
    {
        // readlink does not add a terminator, so the string is built from the returned length
        // instead.
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        // On failure the folder falls back to "./".
        if (length <= 0)
            return "./";
        const std::string exe(path, static_cast<size_t>(length));
        // If the path has no "/", rfind gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return exe.substr(0, exe.rfind('/') + 1);
    }
};

namespace {

using H = OptionHandlers;
using S = TOptionState;

// SetOption and OptionIsFlag scan this array in order and stop at the first exact match. A name
// not listed here is passed to the generic options. "i" is a value row, so its value is consumed
// and then ignored.
constexpr OptionEntry kOptionTable[] = {
    // Options of the command-line tool that mean nothing to a job.
    {"L", H::DoNothing, kFlag}, {"h", H::DoNothing, kFlag}, {"version", H::DoNothing, kFlag},
    {"formats", H::DoNothing, kFlag}, {"codecs", H::DoNothing, kFlag}, {"bsfs", H::DoNothing, kFlag},
    {"protocols", H::DoNothing, kFlag}, {"filters", H::DoNothing, kFlag}, {"i", H::DoNothing},
    {"y", H::DoNothing, kFlag}, {"benchmark", H::DoNothing, kFlag},
    // Options that are refused.
    {"threads", H::Todo},
    {"padtop", H::Pad}, {"padbottom", H::Pad}, {"padleft", H::Pad}, {"padright", H::Pad}, {"padcolor", H::Pad},
    {"timelimit", H::TimeLimit},

    // General and input/output options.
    {"loglevel", H::LogLevel},
    {"f", H::FormatName},
    {"map", H::Map},
    {"map_meta_data", H::MapMetaData},
    {"t", H::RecordingTime},
    {"fs", H::FileSizeLimit},
    {"ss", H::StartTime},
    {"itsoffset", H::InputTsOffset},
    {"itsscale", H::InputTsScale},
    {"timestamp", H::RecordingTimestamp},
    {"metadata", H::Metadata},
    {"dframes", H::FrameLimit<AVMEDIA_TYPE_DATA>},
    {"dump", H::Bool<&S::doPktDump>, kFlag},
    {"hex", H::Bool<&S::doHexDump>, kFlag},
    {"re", H::Bool<&S::rateEmu>, kFlag},
    {"loop_input", H::Bool<&S::loopInput>, kFlag},
    {"loop_output", H::Int<&S::loopOutput>},
    {"v", H::Verbose},
    {"target", H::Target},
    {"vsync", H::VideoSync},
    {"async", H::AudioSync},
    {"adrift_threshold", H::Float<&S::audioDriftThreshold>},
    {"vglobal", H::Int<&S::videoGlobalHeader>},
    {"copyts", H::On<&S::copyTs>, kFlag},
    {"shortest", H::Bool<&S::optShortest>, kFlag},
    {"dts_delta_threshold", H::Float<&S::dtsDeltaThreshold>},
    {"programid", H::ProgramId},
    {"xerror", H::On<&S::exitOnError>, kFlag},
    {"copyinkf", H::Int<&S::copyInitialNonKeyframes>},
    {"isync", H::Bool<&S::inputSync>, kFlag},
    {"muxdelay", H::Float<&S::muxMaxDelay>},
    {"muxpreload", H::Float<&S::muxPreload>},

    // Video options.
    {"b", H::BitRate},
    {"vb", H::BitRate},
    {"vframes", H::FrameLimit<AVMEDIA_TYPE_VIDEO>},
    {"r", H::FrameRate},
    {"s", H::FrameSize},
    {"aspect", H::Aspect},
    {"pix_fmt", H::PixelFormat},
    {"croptop", H::Crop<&S::frameTopBand, &S::frameHeight, true>},
    {"cropbottom", H::Crop<&S::frameBottomBand, &S::frameHeight, true>},
    {"cropleft", H::Crop<&S::frameLeftBand, &S::frameWidth, false>},
    {"cropright", H::Crop<&S::frameRightBand, &S::frameWidth, false>},
    {"intra", H::Bool<&S::intraOnly>, kFlag},
    {"vn", H::Bool<&S::videoDisable>, kFlag},
    {"vdt", H::Int<&S::videoDiscard>},
    {"qscale", H::QScale},
    {"rc_override", H::String<&S::rcOverrideString>},
    {"vcodec", H::Codec<&S::videoCodecName, &S::videoStreamCopy>},
    {"me_threshold", H::Int<&S::meThreshold>},
    {"sameq", H::Bool<&S::sameQuality>, kFlag},
    {"pass", H::Pass},
    {"passlogfile", H::String<&S::passLogFileName>},
    {"deinterlace", H::Bool<&S::doDeinterlace>, kFlag},
    {"psnr", H::Bool<&S::doPsnr>, kFlag},
    {"vstats", H::VideoStats, kFlag},
    {"vstats_file", H::String<&S::vstatsFileName>},
    {"vhook", H::VideoHook},
    {"vfilters", H::String<&S::videoFilters>},
    {"vf", H::String<&S::videoFilters>},
    {"intra_matrix", H::QuantMatrix<&S::intraMatrix>},
    {"inter_matrix", H::QuantMatrix<&S::interMatrix>},
    {"top", H::Int<&S::topFieldFirst>},
    {"dc", H::Int<&S::intraDcPrecision>},
    {"vtag", H::CodecTag<&S::videoCodecTag>},
    {"newvideo", H::NewVideo, kFlag},
    {"vlang", H::String<&S::videoLanguage>},
    {"qphist", H::Bool<&S::qpHist>, kFlag},
    {"force_fps", H::Bool<&S::forceFps>, kFlag},
    {"streamid", H::StreamId},
    {"tvstd", H::String<&S::videoStandard>},
    {"vc", H::Int<&S::videoChannel>},

    // Audio options.
    {"ab", H::BitRate},
    {"aframes", H::FrameLimit<AVMEDIA_TYPE_AUDIO>},
    {"aq", H::Float<&S::audioQScale>},
    {"ar", H::AskedPositive<&S::audioSampleRate, &S::audioSampleRateGiven>},
    {"ac", H::AskedPositive<&S::audioChannels, &S::audioChannelsGiven>},
    {"an", H::Bool<&S::audioDisable>, kFlag},
    {"acodec", H::Codec<&S::audioCodecName, &S::audioStreamCopy>},
    {"atag", H::CodecTag<&S::audioCodecTag>},
    {"vol", H::Volume},
    {"newaudio", H::NewAudio, kFlag},
    {"alang", H::String<&S::audioLanguage>},
    {"sample_fmt", H::SampleFormat},

    // Subtitle and filter options.
    {"sn", H::Bool<&S::subtitleDisable>, kFlag},
    {"scodec", H::Codec<&S::subtitleCodecName, &S::subtitleStreamCopy>},
    {"newsubtitle", H::NewSubtitle, kFlag},
    {"slang", H::String<&S::subtitleLanguage>},
    {"stag", H::CodecTag<&S::subtitleCodecTag>},
    {"absf", H::BitstreamFilter},
    {"vbsf", H::BitstreamFilter},
    {"sbsf", H::BitstreamFilter},
    {"apre", H::Preset},
    {"vpre", H::Preset},
    {"spre", H::Preset},
    {"fpre", H::Preset},
};

}  // namespace

// A linear scan with exact, case-sensitive comparison. Handlers may throw FFmpegException, which
// propagates to the caller.
void TCustomFFmpeg::SetOption(const std::string& name, const std::string& value)
{
    for (const OptionEntry& entry : kOptionTable) {
        if (name == entry.name) {
            entry.handler(*this, name, value);
            return;
        }
    }
    // Names not found in the table go to the generic options; the bool that SetGenericOption
    // returns is discarded here.
    SetGenericOption(name, value);
}

// A name not in the table, including every generic option, is reported as taking a value.
bool TCustomFFmpeg::OptionIsFlag(const std::string& name)
{
    for (const OptionEntry& entry : kOptionTable)
        if (name == entry.name)
            return entry.argument == kFlag;
    return false;
}

// Lists only the table's names, in table order, duplicates included; generic option names are not
// listed.
std::vector<std::string> TCustomFFmpeg::OptionNames()
{
    std::vector<std::string> names;
    for (const OptionEntry& entry : kOptionTable)
        names.emplace_back(entry.name);
    return names;
}

}  // namespace vantrel
