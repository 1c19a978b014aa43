// How option records and ExtOptions text turn into job option calls, checked call by call.
#include "media/MyUtils.h"
#include "conversion/TaskOptions.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/parseutils.h>
}

#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Every call as one text: "name=value" for options, "@setter=value" for typed setters.
class RecordingSink : public TOptionSink {
public:
    // Every sink call in arrival order, as text.
    std::vector<std::string> calls;

    void SetOption(const std::string& name, const std::string& value) override { calls.push_back(name + "=" + value); }
    void SetStartTime(int64_t us) override { Typed("ss", std::to_string(us)); }
    void SetRecordingTime(int64_t us) override { Typed("t", std::to_string(us)); }
    void SetProgramId(int id) override { Typed("programid", std::to_string(id)); }
    void SetVolume(int volume) override { Typed("vol", std::to_string(volume)); }
    void SetAudioSyncMethod(int method) override { Typed("async", std::to_string(method)); }
    void SetVideoSyncMethod(int method) override { Typed("vsync", std::to_string(method)); }
    // std::to_string of a float gives six decimals, so 0.7f records "0.700000".
    void SetMuxMaxDelay(float seconds) override { Typed("muxdelay", std::to_string(seconds)); }
    void SetMuxPreload(float seconds) override { Typed("muxpreload", std::to_string(seconds)); }
    void AddMetadata(const std::string& key, const std::string& value) override { Typed("metadata", key + "=" + value); }
    void SetTarget(const std::string& type, const std::string& norm, const std::string& defaultNorm) override
    {
        // Joined with commas, e.g. "@target=dvd,ntsc,ntsc".
        Typed("target", type + "," + norm + "," + defaultNorm);
    }

    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

private:
    // The "@" keeps a typed call apart from a SetOption of the same name, e.g. "@programid=0"
    // versus "programid=7".
    void Typed(const std::string& name, const std::string& value) { calls.push_back("@" + name + "=" + value); }
};

TOutputOptions DefaultOutput()
{
    TOutputOptions options;
    InitOutputOptions(options);
    return options;
}

// What SetOutputFile feeds the job for `options`, before and after the output is created.
std::vector<std::string> OutputCalls(const TOutputOptions& options)
{
    RecordingSink sink;
    // One defaults list serves both phases, so an added stream with no pending line falls back to
    // what the record gave the output.
    TDefaultsList defaults(options);
    ApplyOutputOptions(sink, options, defaults);
    // Marks where the output is created: calls before it configure the output, calls after it come
    // from AddNewStreams.
    sink.calls.push_back("<output>");
    AddNewStreams(sink, options.ExtOptions, defaults);
    return sink.calls;
}

// Keeps the "<output>" marker and the calls named exactly by a prefix: "vf" matches "vf=" but not
// "vfilters=". The break records a call only once.
std::vector<std::string> Only(const std::vector<std::string>& calls, std::initializer_list<std::string> prefixes)
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        for (const std::string& prefix : prefixes)
            if (call == "<output>" || call.rfind(prefix + "=", 0) == 0) {
                found.push_back(call);
                break;
            }
    return found;
}

}  // namespace

TEST(TaskOptions, LinesAreTrimmedSplitAtAnyLineBreakAndTheirNamesLowerCased)
{
    using Lines = std::vector<std::pair<std::string, std::string>>;
    // Lines split at "\r\n", "\r", "\n" and the literal "<CRLF>" (uppercase only). Each line is
    // trimmed whole, so the space after "=" in " hflip" stays; the value runs from the first "=",
    // and a line without "=" has an empty value. Blank lines from real line breaks vanish, but an
    // empty piece between two "<CRLF>" stays as an entry with empty name and value.
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"  Acodec=MP2  ", {{"acodec", "MP2"}}},
        {"a=1\r\nB=2\rc=3\nd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"a=1<CRLF>metadata=Title=A b ", {{"a", "1"}, {"metadata", "Title=A b"}}},
        {"a=1<crlf>b=2", {{"a", "1<crlf>b=2"}}},
        {"copyts<CRLF><CRLF>x=", {{"copyts", ""}, {"", ""}, {"x", ""}}},
        {"\r\n\r\nvf= hflip ,vflip\r\n", {{"vf", " hflip ,vflip"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Lines lines;
        for (const TOptionLine& line : OptionLines(c.text))
            lines.emplace_back(line.name, line.value);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TaskOptions, InputModeAppliesCodecAndSizeLinesOutputModeLeavesThemToTheDefaults)
{
    // Mixes lines that take part in both modes with "new*", preset, filter and nameless lines that
    // neither mode passes to the sink.
    const std::string text = "Acodec=libmp3lame<CRLF>vcodec=h264<CRLF>scodec=srt<CRLF>s=320x240<CRLF>re=1<CRLF>"
                             "newaudio=<CRLF>newvideo=<CRLF>newsubtitle=<CRLF>apre=a<CRLF>vpre=b<CRLF>spre=c<CRLF>"
                             "vfilters=hflip<CRLF>vf=vflip<CRLF>=orphan<CRLF>Threads=2";
    RecordingSink input;
    ApplyTaskOptions(input, text, TOptionMode::Input);
    // Names arrive lowercased ("Acodec", "Threads") with values untouched.
    EXPECT_EQ(input.calls, (std::vector<std::string>{"acodec=libmp3lame", "vcodec=h264", "scodec=srt",
                                                      "s=320x240", "re=1", "threads=2"}));
    RecordingSink output;
    ApplyTaskOptions(output, text, TOptionMode::Output);
    // In output mode the codec and size lines are left for the record and the defaults, so only
    // "re" and "threads" pass.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"re=1", "threads=2"}));
}

TEST(TaskOptions, InputRecordFieldsFollowTheLinesAndAreSkippedWhenUnset)
{
    TInputOptions options;
    InitInputOptions(options);
    options.ExtOptions = "f=avi<CRLF>programid=7";
    RecordingSink unset;
    ApplyInputOptions(unset, options);
    // After InitInputOptions no field counts as set, so only the lines produce calls.
    EXPECT_EQ(unset.calls, (std::vector<std::string>{"f=avi", "programid=7"}));

    options.FileFormat = "mpegts";
    options.StartTime = 1500000;
    options.ProgramID = 0;
    RecordingSink set;
    ApplyInputOptions(set, options);
    // Set fields follow the lines, so "f=mpegts" comes after "f=avi". ProgramID 0 still counts as
    // set and goes through the typed setter.
    EXPECT_EQ(set.calls,
              (std::vector<std::string>{"f=avi", "programid=7", "f=mpegts", "@ss=1500000", "@programid=0"}));
}

TEST(TaskOptions, DefaultOutputRecordAssignsOnlyTheAlwaysAssignedFields)
{
    // These fields are sent even at their initial values; with no ExtOptions nothing follows the
    // marker.
    EXPECT_EQ(OutputCalls(DefaultOutput()),
              (std::vector<std::string>{"alang=", "@async=0", "@vsync=-1", "vlang=", "slang=", "isync=0",
                                        "<output>"}));
}

TEST(TaskOptions, EveryOutputFieldInRecordOrderAfterTargetCodecsPresetsAndLines)
{
    TOutputOptions o = DefaultOutput();
    // FileName and FileExt produce no call, as the expected list shows.
    o.FileName = "ignored.mkv";
    o.FileExt = ".ignored";
    o.FileFormat = "matroska";
    o.PacketSize = 2324;
    o.MuxRate = 10080000;
    o.MuxDelay = 0.7f;
    o.MuxPreload = 0.5f;
    o.AudioCodec = "mp2";
    o.AudioPreset = "apreset";
    o.AudioDisable = true;
    o.AudioVolume = 0;
    o.AudioChannels = 2;
    o.AudioSampleRate = 44100;
    o.AudioBitRate = 128000;
    o.AudioBitRateTolerance = 4000;
    o.AudioLanguage = "eng";
    o.AudioSync = 1;
    o.AudioTag = "mp4a";
    o.VideoCodec = "mpeg4";
    o.VideoPreset = "vpreset";
    o.VideoDisable = true;
    o.FrameRate = "25";
    o.FrameSize = "320x240";
    o.FrameAspect = "4:3";
    o.CropTop = 2;
    o.CropBottom = 4;
    o.CropLeft = 6;
    o.CropRight = 8;
    o.GopSize = 12;
    o.VideoBitRate = 800000;
    o.VideoMaxRate = 900000;
    o.VideoMinRate = 100000;
    o.VideoBitRateTolerance = 5000;
    o.VideoBufSize = 224;
    o.VideoSync = 2;
    o.VideoTag = "XVID";
    o.VideoFilters = "hflip";
    o.VideoLanguage = "deu";
    o.SubtitleCodec = "srt";
    o.SubtitlePreset = "spreset";
    o.SubtitleDisable = true;
    o.SubtitleLanguage = "fra";
    o.InputSync = true;
    o.CopyTimestamps = true;
    o.StartTime = 2000000;
    o.RecordingTime = 3000000;
    // A TimeStamp of 0 becomes the plain option "timestamp=now"; the other metadata fields go
    // through AddMetadata.
    o.Metadata.TimeStamp = 0;
    o.Metadata.Year = 2010;
    o.Metadata.Track = 3;
    o.Metadata.Title = "T";
    o.Metadata.Author = "Au";
    o.Metadata.Copyright = "C";
    o.Metadata.Comment = "Co";
    o.Metadata.Album = "Al";
    o.Metadata.Genre = "G";
    o.Target = 3;
    o.TargetNorm = 2;
    o.TargetDefaultNorm = 2;
    // EnableCustomHook and Join add no call either.
    o.EnableCustomHook = true;
    o.Join = true;
    o.ExtOptions = "threads=2";
    // Order: target, the three codecs, the three presets, the ExtOptions lines, the record fields
    // in declaration order, then frame size and filters last, just before the output.
    const std::vector<std::string> expected = {
        "@target=dvd,ntsc,ntsc", "acodec=mp2", "vcodec=mpeg4", "scodec=srt", "apre=apreset", "vpre=vpreset",
        "spre=spreset", "threads=2", "f=matroska", "packetsize=2324", "muxrate=10080000", "@muxdelay=0.700000",
        "@muxpreload=0.500000", "an=1", "@vol=0", "ac=2", "ar=44100", "ab=128000", "abt=4000", "alang=eng",
        "@async=1", "atag=mp4a", "vn=1", "r=25", "aspect=4:3", "croptop=2", "cropbottom=4", "cropleft=6",
        "cropright=8", "g=12", "vb=800000", "maxrate=900000", "minrate=100000", "bt=5000", "bufsize=224",
        "@vsync=2", "vtag=XVID", "vlang=deu", "sn=1", "slang=fra", "isync=1", "copyts=1", "@ss=2000000",
        "@t=3000000", "timestamp=now", "@metadata=year=2010", "@metadata=track=3", "@metadata=title=T",
        "@metadata=author=Au", "@metadata=copyright=C", "@metadata=comment=Co", "@metadata=album=Al",
        "@metadata=genre=G", "s=320x240", "vf=hflip", "<output>"};
    EXPECT_EQ(OutputCalls(o), expected);
}

TEST(TaskOptions, TargetTypeNormAndFallbackNorm)
{
    const struct {
        int target, norm, defaultNorm;
        const char* call;  // empty: no target
    } cases[] = {
        {0, 1, 1, ""},
        {4, 1, 1, ""},
        {-1, 0, 1, ""},
        {1, 0, 1, "@target=vcd,auto,pal"},
        {2, 1, 0, "@target=svcd,pal,ntsc"},
        {3, 2, 1, "@target=dvd,ntsc,pal"},
        {1, 9, 2, "@target=vcd,auto,ntsc"},
    };
    for (const auto& c : cases) {
        // Packs the three numbers as digits, e.g. 3, 2, 1 traces as 321.
        SCOPED_TRACE(c.target * 100 + c.norm * 10 + c.defaultNorm);
        TOutputOptions o = DefaultOutput();
        o.Target = c.target;
        o.TargetNorm = c.norm;
        o.TargetDefaultNorm = c.defaultNorm;
        RecordingSink sink;
        ApplyOutputOptions(sink, o, TDefaultsList(o));
        const std::vector<std::string> targets = sink.Starting("@target");
        EXPECT_EQ(targets, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST(TaskOptions, EachNewStreamTakesTheNextPendingLineOfItsKind)
{
    // The example of two added audio streams: mp2 for the output's own stream and the first
    // added one, aac for the second.
    TOutputOptions o = DefaultOutput();
    o.ExtOptions = "acodec=mp2<CRLF>newaudio=<CRLF>acodec=aac<CRLF>newaudio=";
    EXPECT_EQ(Only(OutputCalls(o), {"acodec", "apre", "newaudio"}),
              (std::vector<std::string>{"acodec=mp2", "<output>", "acodec=mp2", "newaudio=", "acodec=aac",
                                        "newaudio="}));

    // A record field wins over the lines; a line only serves a later "newvideo".
    o = DefaultOutput();
    o.VideoCodec = "mpeg4";
    o.ExtOptions = "vcodec=libx264";
    // The record's mpeg4 wins for the output, and with no "newvideo" line the libx264 line is
    // never sent.
    EXPECT_EQ(Only(OutputCalls(o), {"vcodec", "newvideo"}), (std::vector<std::string>{"vcodec=mpeg4", "<output>"}));
    // The first newvideo consumes the pending libx264 line; the second has none left and falls
    // back to the record's mpeg4.
    o.ExtOptions = "vcodec=libx264<CRLF>newvideo=<CRLF>newvideo=";
    EXPECT_EQ(Only(OutputCalls(o), {"vcodec", "newvideo"}),
              (std::vector<std::string>{"vcodec=mpeg4", "<output>", "vcodec=libx264", "newvideo=", "vcodec=mpeg4",
                                        "newvideo="}));

    // Each kind keeps its own queue, and without a line the stream takes the default.
    o = DefaultOutput();
    o.FrameSize = "640x480";
    o.ExtOptions = "vpre=fast<CRLF>s=320x240<CRLF>vfilters=hflip<CRLF>scodec=srt<CRLF>spre=x<CRLF>newvideo=1<CRLF>"
                   "newsubtitle=<CRLF>newvideo=2";
    // Before the marker the record's 640x480 beats the "s" line; the first newvideo then takes
    // vpre, s=320x240 and the filter in that order, and its own value "1" passes through. The
    // subtitle stream takes only its own kind's lines, and the second newvideo, with nothing
    // pending, repeats what the output used: vpre=fast, s=640x480, vf=hflip.
    EXPECT_EQ(OutputCalls(o),
              (std::vector<std::string>{"scodec=srt", "vpre=fast", "spre=x", "alang=", "@async=0", "@vsync=-1",
                                        "vlang=", "slang=", "isync=0", "s=640x480", "vf=hflip", "<output>",
                                        "vpre=fast", "s=320x240", "vf=hflip", "newvideo=1", "scodec=srt", "spre=x",
                                        "newsubtitle=", "vpre=fast", "s=640x480", "vf=hflip", "newvideo=2"}));
}

TEST(TaskOptions, VfiltersLineActsAsVf)
{
    for (const char* line : {"vfilters=hflip", "vf=hflip", "VFilters=hflip"}) {
        SCOPED_TRACE(line);
        TOutputOptions o = DefaultOutput();
        o.ExtOptions = std::string(line) + "<CRLF>newvideo=";
        // Including "vfilters" shows no call under that name reaches the sink; the line is sent as
        // "vf" before and after the output.
        EXPECT_EQ(Only(OutputCalls(o), {"vf", "vfilters", "newvideo"}),
                  (std::vector<std::string>{"vf=hflip", "<output>", "vf=hflip", "newvideo="}));
    }
}

TEST(TaskOptions, TimeStampIsNowNoneOrTheUtcOfTheLocalDateTime)
{
    EXPECT_EQ(TimeStampOption(0), "now");
    // -1 means no timestamp at all.
    EXPECT_EQ(TimeStampOption(-1), "");
    for (double localDateTime : {40179.0, 45000.5, 36526.999988}) {
        SCOPED_TRACE(localDateTime);
        const std::string text = TimeStampOption(localDateTime);
        int64_t parsed = 0;
        // av_parse_time, read as a date rather than a duration, returns 0 on success and gives
        // microseconds, hence the factor of 1000000. The fractional days check that the time of
        // day survives the conversion.
        ASSERT_EQ(av_parse_time(&parsed, text.c_str(), 0), 0) << text;
        EXPECT_EQ(parsed, LocalDateTimeToUnix(localDateTime) * 1000000) << text;
    }
}
