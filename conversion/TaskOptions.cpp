/*
 * Turns an input's or output's option record, and its free ExtOptions text, into calls on a
 * TOptionSink in a fixed order. The text is first normalised and split by OptionLines. Output
 * codecs, presets, frame size and filters are gathered by TDefaultsList. ApplyOutputOptions reads
 * them before the output exists, and AddNewStreams uses them up line by line for each extra
 * stream. So one TDefaultsList is built per output, and it must outlive both calls.
 */
#include "conversion/TaskOptions.h"

#include "media/MyUtils.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <initializer_list>

namespace vantrel {
namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Handled by SetOutputFile in both modes.
bool IsStreamSetupName(const std::string& name)
{
    return IsOneOf(name, {"newvideo", "newaudio", "newsubtitle", "apre", "vpre", "spre", "vfilters", "vf"});
}

// Defaults of an output, but options of an input.
bool IsDefaultedName(const std::string& name) { return IsOneOf(name, {"acodec", "vcodec", "scodec", "s"}); }

std::string NormalisedText(const std::string& text)
{
    // Any byte up to space, control characters included, counts as blank. Only the ends of the
    // whole text are trimmed, so spaces around a name or value inside a line stay.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), isBlank).base();
    std::string lines;
    for (auto p = first; p != last; ++p) {
        // A lone CR and a CRLF pair each become one LF. For example, "a=1\r\nb=2\rc" gives
        // "a=1\nb=2\nc".
        if (*p == '\r') {
            lines += '\n';
            if (p + 1 != last && p[1] == '\n')
                ++p;
        } else {
            lines += *p;
        }
    }
    static const std::string marker = "<CRLF>";
    // The next search starts one past the single "\n" that replaced the marker. So "b=2<CRLF>c"
    // becomes "b=2\nc", and a replaced marker is never looked at again.
    for (size_t at = lines.find(marker); at != std::string::npos; at = lines.find(marker, at + 1))
        lines.replace(at, marker.size(), "\n");
    return lines;
}

void SetIfPositive(TOptionSink& sink, const char* name, int value)
{
    if (value > 0)
        sink.SetOption(name, std::to_string(value));
}

void SetIfNotEmpty(TOptionSink& sink, const char* name, const std::string& value)
{
    if (!value.empty())
        sink.SetOption(name, value);
}

void SetFlag(TOptionSink& sink, const char* name, bool value)
{
    if (value)
        sink.SetOption(name, "1");
}

void ApplyMetadata(TOptionSink& sink, const TStreamInfo& info)
{
    // TimeStampOption gives empty for a negative stamp, so only "now" or a real date reaches the
    // sink.
    const std::string timeStamp = TimeStampOption(info.TimeStamp);
    if (!timeStamp.empty())
        sink.SetOption("timestamp", timeStamp);
    if (info.Year > 0)
        sink.AddMetadata("year", std::to_string(info.Year));
    if (info.Track > 0)
        sink.AddMetadata("track", std::to_string(info.Track));
    // Each text field is added as metadata only when it is not empty. Year and track are added
    // only when positive.
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &info.Title},     {"author", &info.Author}, {"copyright", &info.Copyright},
        {"comment", &info.Comment}, {"album", &info.Album},   {"genre", &info.Genre},
    };
    for (const auto& [key, value] : texts)
        if (!value->empty())
            sink.AddMetadata(key, *value);
}

// The record fields of an output, in the order of the record.
void ApplyOutputFields(TOptionSink& sink, const TOutputOptions& o)
{
    SetIfNotEmpty(sink, "f", o.FileFormat);
    SetIfPositive(sink, "packetsize", o.PacketSize);
    SetIfPositive(sink, "muxrate", o.MuxRate);
    if (o.MuxDelay > 0)
        sink.SetMuxMaxDelay(o.MuxDelay);
    if (o.MuxPreload > 0)
        sink.SetMuxPreload(o.MuxPreload);

    SetFlag(sink, "an", o.AudioDisable);
    // Zero is a volume that is passed on; only a negative volume leaves the sink's setting as it
    // was.
    if (o.AudioVolume >= 0)
        sink.SetVolume(o.AudioVolume);
    SetIfPositive(sink, "ac", o.AudioChannels);
    SetIfPositive(sink, "ar", o.AudioSampleRate);
    SetIfPositive(sink, "ab", o.AudioBitRate);
    SetIfPositive(sink, "abt", o.AudioBitRateTolerance);
    // The language options are set even when empty, unlike the fields around them, which are set
    // only when given.
    sink.SetOption("alang", o.AudioLanguage);
    sink.SetAudioSyncMethod(o.AudioSync);
    SetIfNotEmpty(sink, "atag", o.AudioTag);

    SetFlag(sink, "vn", o.VideoDisable);
    SetIfNotEmpty(sink, "r", o.FrameRate);
    SetIfNotEmpty(sink, "aspect", o.FrameAspect);
    SetIfPositive(sink, "croptop", o.CropTop);
    SetIfPositive(sink, "cropbottom", o.CropBottom);
    SetIfPositive(sink, "cropleft", o.CropLeft);
    SetIfPositive(sink, "cropright", o.CropRight);
    SetIfPositive(sink, "g", o.GopSize);
    SetIfPositive(sink, "vb", o.VideoBitRate);
    SetIfPositive(sink, "maxrate", o.VideoMaxRate);
    SetIfPositive(sink, "minrate", o.VideoMinRate);
    SetIfPositive(sink, "bt", o.VideoBitRateTolerance);
    SetIfPositive(sink, "bufsize", o.VideoBufSize);
    sink.SetVideoSyncMethod(o.VideoSync);
    SetIfNotEmpty(sink, "vtag", o.VideoTag);
    sink.SetOption("vlang", o.VideoLanguage);

    SetFlag(sink, "sn", o.SubtitleDisable);
    sink.SetOption("slang", o.SubtitleLanguage);

    // isync is always set, to "1" or "0". The sync methods above are also passed on whatever their
    // value.
    sink.SetOption("isync", o.InputSync ? "1" : "0");
    SetFlag(sink, "copyts", o.CopyTimestamps);
    if (o.StartTime != NoTimestamp)
        sink.SetStartTime(o.StartTime);
    if (o.RecordingTime != NoTimestamp)
        sink.SetRecordingTime(o.RecordingTime);
    ApplyMetadata(sink, o.Metadata);
}

void ApplyTarget(TOptionSink& sink, const TOutputOptions& o)
{
    static const char* const types[] = {"vcd", "svcd", "dvd"};
    // Target 1, 2 and 3 select vcd, svcd and dvd; any other value sets no target. For example,
    // Target 3, TargetNorm 0 and TargetDefaultNorm 2 give SetTarget("dvd", "auto", "ntsc").
    if (o.Target < 1 || o.Target > 3)
        return;
    const char* norm = o.TargetNorm == 1 ? "pal" : o.TargetNorm == 2 ? "ntsc" : "auto";
    sink.SetTarget(types[o.Target - 1], norm, o.TargetDefaultNorm == 1 ? "pal" : "ntsc");
}

}  // namespace

std::vector<TOptionLine> OptionLines(const std::string& text)
{
    std::vector<TOptionLine> lines;
    const std::string rest = NormalisedText(text);
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\n', start);
        // The last line has no closing LF. An empty text, or one that is blank after trimming,
        // gives no lines at all.
        if (end == std::string::npos)
            end = rest.size();
        const std::string line = rest.substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        // A line without "=" keeps the whole line as its name and gets an empty value. Blank lines
        // between others give an empty name, which ApplyTaskOptions skips.
        TOptionLine option{line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1)};
        // Only the name is lower-cased. The value keeps its case, since it may be a file name or a
        // filter text.
        std::transform(option.name.begin(), option.name.end(), option.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        lines.push_back(std::move(option));
    }
    return lines;
}

void ApplyTaskOptions(TOptionSink& sink, const std::string& text, TOptionMode mode)
{
    for (const TOptionLine& line : OptionLines(text)) {
        if (line.name.empty() || IsStreamSetupName(line.name))
            continue;
        // In output mode, these names reach the job through TDefaultsList instead, from
        // ApplyOutputOptions and AddNewStreams.
        if (mode == TOptionMode::Output && IsDefaultedName(line.name))
            continue;
        sink.SetOption(line.name, line.value);
    }
}

void ApplyInputOptions(TOptionSink& sink, const TInputOptions& options)
{
    // The record fields come after the extra lines and so win over them.
    ApplyTaskOptions(sink, options.ExtOptions, TOptionMode::Input);
    SetIfNotEmpty(sink, "f", options.FileFormat);
    // NoTimestamp means no start time was given. A program id of 0 is real, so only a negative id
    // is left out.
    if (options.StartTime != NoTimestamp)
        sink.SetStartTime(options.StartTime);
    if (options.ProgramID >= 0)
        sink.SetProgramId(options.ProgramID);
}

TDefaultsList::TDefaultsList(const TOutputOptions& o)
{
    const std::pair<const char*, const std::string*> fields[] = {
        {"def_acodec", &o.AudioCodec}, {"def_vcodec", &o.VideoCodec},   {"def_scodec", &o.SubtitleCodec},
        {"def_apre", &o.AudioPreset},  {"def_vpre", &o.VideoPreset},     {"def_spre", &o.SubtitlePreset},
        {"def_s", &o.FrameSize},       {"def_vf", &o.VideoFilters},
    };
    // Record fields go in first, and only when not empty. The try_emplace below therefore never
    // replaces them.
    for (const auto& [key, value] : fields)
        if (!value->empty())
            m_defaults[key] = *value;
    for (TOptionLine line : OptionLines(o.ExtOptions)) {
        // Lines with an empty value are dropped here, so they neither become a default nor get
        // taken by a "new..." line.
        if (line.value.empty() ||
            !IsOneOf(line.name, {"acodec", "vcodec", "scodec", "apre", "vpre", "spre", "s", "vfilters", "vf"}))
            continue;
        if (line.name == "vfilters")
            line.name = "vf";
        // A record field wins over the lines, and the first line over later ones.
        m_defaults.try_emplace("def_" + line.name, line.value);
        // Every matching line is also queued, including the one that just became the default. With
        // VideoCodec empty and the lines vcodec=a and vcodec=b, def_vcodec is "a" and the queue
        // holds a and then b.
        m_pending.push_back(std::move(line));
    }
}

std::string TDefaultsList::Default(const std::string& key) const
{
    const auto found = m_defaults.find("def_" + key);
    return found == m_defaults.end() ? std::string() : found->second;
}

void TDefaultsList::TakePending(TOptionSink& sink, const std::string& key)
{
    const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                      [&](const TOptionLine& line) { return line.name == key; });
    // With no line left for this key, the default is used. A third "newaudio" after two acodec
    // lines therefore gets def_acodec again, and nothing is set when that default is empty.
    if (pending == m_pending.end()) {
        SetIfNotEmpty(sink, key.c_str(), Default(key));
        return;
    }
    const std::string value = pending->value;
    // The line is erased so the next "new..." line takes the following value of the same key.
    m_pending.erase(pending);
    sink.SetOption(key, value);
}

void ApplyOutputOptions(TOptionSink& sink, const TOutputOptions& options, const TDefaultsList& defaults)
{
    ApplyTarget(sink, options);
    // Codecs and presets come before the ExtOptions lines and the record fields, so a later line
    // with the same name overrides them. Frame size and filters are set last, after the fields.
    for (const char* codec : {"acodec", "vcodec", "scodec"})
        SetIfNotEmpty(sink, codec, defaults.Default(codec));
    for (const char* preset : {"apre", "vpre", "spre"})
        SetIfNotEmpty(sink, preset, defaults.Default(preset));
    ApplyTaskOptions(sink, options.ExtOptions, TOptionMode::Output);
    ApplyOutputFields(sink, options);
    SetIfNotEmpty(sink, "s", defaults.Default("s"));
    SetIfNotEmpty(sink, "vf", defaults.Default("vf"));
}

void AddNewStreams(TOptionSink& sink, const std::string& extOptions, TDefaultsList& defaults)
{
    for (const TOptionLine& line : OptionLines(extOptions)) {
        // Lines other than the three "new..." names were already applied by ApplyTaskOptions and
        // are skipped here. For "acodec=aac", "newaudio", "acodec=mp3", "newaudio", the first
        // stream gets aac and the second gets mp3.
        if (line.name == "newaudio") {
            for (const char* key : {"acodec", "apre"})
                defaults.TakePending(sink, key);
        } else if (line.name == "newvideo") {
            for (const char* key : {"vcodec", "vpre", "s", "vf"})
                defaults.TakePending(sink, key);
        } else if (line.name == "newsubtitle") {
            for (const char* key : {"scodec", "spre"})
                defaults.TakePending(sink, key);
        } else {
            continue;
        }
        // The stream's codec, preset, size and filters are set before its "new..." option itself.
        sink.SetOption(line.name, line.value);
    }
}

std::string TimeStampOption(double localDateTime)
{
    // Zero asks for the current time and a negative value for none. Any positive value is
    // converted to Unix seconds and written in UTC with a trailing "Z".
    if (localDateTime == 0)
        return "now";
    if (localDateTime < 0)
        return {};
    const time_t seconds = static_cast<time_t>(LocalDateTimeToUnix(localDateTime));
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc);
    return text;
}

}  // namespace vantrel
