// The option table: each option's effect on the option state, the dispatch rule, every failure text.
#include "OptionTestSupport.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <functional>
#include <regex>
#include <set>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Check = std::function<bool(const TOptionState&)>;

struct EffectCase {
    const char* name;
    const char* value;
    Check check;
};

// True only when the matrix is present and its first and last coefficients match; the 62 entries
// between them are not compared, so a parse that fills the ends correctly but shifts the middle
// would still pass.
bool SameMatrix(const std::optional<std::array<uint16_t, 64>>& matrix, uint16_t first, uint16_t last)
{
    return matrix && (*matrix)[0] == first && (*matrix)[63] == last;
}

// Builds a comma-separated list of the integers 1 to count, so a call with 3 gives "1,2,3" and a
// call with 64 gives a full 64-coefficient matrix whose ends are 1 and 64.
std::string Coefficients(int count)
{
    std::string text;
    // The separator goes before every element but the first, so the text never starts or ends with
    // a comma; a count of zero or less gives an empty string.
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}

}  // namespace

// Each case runs on a fresh job so no option's effect leaks into the next check; the name and
// value are streamed into both expectations so a failing row identifies itself.
TEST(OptionTable, EachOptionSetsItsField)
{
    // Kept alive for the whole test because the matrix rows below store only its c_str() pointer.
    const std::string matrix = Coefficients(64);
    // Rows with the same name test different value forms. "00:01:05.5" is 65.5 seconds, or
    // 65500000 microseconds. The timestamp row expects 1262401445.6 seconds since the epoch,
    // rounded to 1262401446. "-3" for programid is expected to give 0. "ntsc" and the "vga" size
    // abbreviation resolve to 30000/1001 and 640x480. The size row with trailing text after
    // "320*240" expects only the leading size to be read. A zero sample rate and a negative
    // channel count are expected to give 44100 and 2.
    const EffectCase cases[] = {
        {"f", "mp4", [](auto& o) { return o.formatName == "mp4"; }},
        {"f", "pgmyuv", [](auto& o) { return o.formatName == "image2" && o.pgmyuvCompatibility; }},
        {"t", "00:01:05.5", [](auto& o) { return o.recordingTime == 65500000; }},
        {"t", "90", [](auto& o) { return o.recordingTime == 90000000; }},
        {"fs", "1048576", [](auto& o) { return o.limitFileSize == 1048576; }},
        {"ss", "1.5", [](auto& o) { return o.startTime == 1500000; }},
        {"itsoffset", "-2", [](auto& o) { return o.inputTsOffset == -2000000; }},
        {"timestamp", "2010-01-02T03:04:05.6Z", [](auto& o) { return o.recTimestamp == 1262401446; }},
        {"metadata", "title=a=b", [](auto& o) {
             // Only the first "=" splits the pair, so "title=a=b" keeps "a=b" as the value.
             return o.metadata.size() == 1 && o.metadata[0].first == "title" && o.metadata[0].second == "a=b";
         }},
        {"metadata", "comment=", [](auto& o) { return o.metadata.size() == 1 && o.metadata[0].second.empty(); }},
        {"dframes", "7", [](auto& o) { return o.maxFrames[AVMEDIA_TYPE_DATA] == 7; }},
        {"dump", "1", [](auto& o) { return o.doPktDump; }},
        {"hex", "1", [](auto& o) { return o.doHexDump; }},
        {"re", "1", [](auto& o) { return o.rateEmu; }},
        {"loop_input", "1", [](auto& o) { return o.loopInput; }},
        {"loop_output", "3", [](auto& o) { return o.loopOutput == 3; }},
        {"v", "-1", [](auto& o) { return o.verbose == -1; }},
        {"vsync", "2", [](auto& o) { return o.videoSyncMethod == 2; }},
        {"async", "100", [](auto& o) { return o.audioSyncMethod == 100; }},
        {"adrift_threshold", "0.25", [](auto& o) { return o.audioDriftThreshold == 0.25f; }},
        {"vglobal", "2", [](auto& o) { return o.videoGlobalHeader == 2; }},
        {"copyts", "0", [](auto& o) { return o.copyTs; }},  // the value is ignored
        {"shortest", "1", [](auto& o) { return o.optShortest; }},
        {"dts_delta_threshold", "2.5", [](auto& o) { return o.dtsDeltaThreshold == 2.5f; }},
        {"programid", "3", [](auto& o) { return o.optProgramId == 3; }},
        {"programid", "-3", [](auto& o) { return o.optProgramId == 0; }},
        {"xerror", "0", [](auto& o) { return o.exitOnError; }},  // the value is ignored
        {"copyinkf", "1", [](auto& o) { return o.copyInitialNonKeyframes == 1; }},
        {"isync", "1", [](auto& o) { return o.inputSync; }},
        {"muxdelay", "0.3", [](auto& o) { return o.muxMaxDelay == 0.3f; }},
        {"muxpreload", "0.2", [](auto& o) { return o.muxPreload == 0.2f; }},
        {"vframes", "100", [](auto& o) { return o.maxFrames[AVMEDIA_TYPE_VIDEO] == 100; }},
        {"r", "30000/1001", [](auto& o) { return o.frameRate.num == 30000 && o.frameRate.den == 1001; }},
        {"r", "ntsc", [](auto& o) { return o.frameRate.num == 30000 && o.frameRate.den == 1001; }},
        {"r", "25", [](auto& o) { return o.frameRate.num == 25 && o.frameRate.den == 1; }},
        {"s", "320x240", [](auto& o) { return o.frameWidth == 320 && o.frameHeight == 240; }},
        {"s", "vga", [](auto& o) { return o.frameWidth == 640 && o.frameHeight == 480; }},
        {"s", "320*240 (PSP所有固件版本适用)", [](auto& o) { return o.frameWidth == 320 && o.frameHeight == 240; }},
        {"aspect", "16:9", [](auto& o) { return o.frameAspectRatio == 16.0f / 9.0f; }},
        {"aspect", "1.3333", [](auto& o) { return o.frameAspectRatio == 1.3333f; }},
        {"pix_fmt", "yuv422p", [](auto& o) { return o.framePixFmt == AV_PIX_FMT_YUV422P; }},
        {"intra", "1", [](auto& o) { return o.intraOnly; }},
        {"vn", "1", [](auto& o) { return o.videoDisable; }},
        {"vdt", "48", [](auto& o) { return o.videoDiscard == 48; }},
        {"qscale", "255", [](auto& o) { return o.videoQScale == 255.0f; }},
        {"qscale", "2.5", [](auto& o) { return o.videoQScale == 2.5f; }},
        {"rc_override", "0,100,2/200,300,-50", [](auto& o) { return o.rcOverrideString == "0,100,2/200,300,-50"; }},
        {"vcodec", "libx264", [](auto& o) { return o.videoCodecName == "libx264" && !o.videoStreamCopy; }},
        {"vcodec", "copy", [](auto& o) { return o.videoStreamCopy && o.videoCodecName.empty(); }},
        {"me_threshold", "5", [](auto& o) { return o.meThreshold == 5; }},
        {"sameq", "1", [](auto& o) { return o.sameQuality; }},
        {"pass", "2", [](auto& o) { return o.doPass == 2; }},
        {"passlogfile", "/tmp/x", [](auto& o) { return o.passLogFileName == "/tmp/x"; }},
        {"deinterlace", "1", [](auto& o) { return o.doDeinterlace; }},
        {"psnr", "1", [](auto& o) { return o.doPsnr; }},
        {"vstats_file", "stats.log", [](auto& o) { return o.vstatsFileName == "stats.log"; }},
        {"vfilters", "scale=160:120", [](auto& o) { return o.videoFilters == "scale=160:120"; }},
        {"vf", "hflip", [](auto& o) { return o.videoFilters == "hflip"; }},
        {"intra_matrix", matrix.c_str(), [](auto& o) { return SameMatrix(o.intraMatrix, 1, 64) && !o.interMatrix; }},
        {"inter_matrix", matrix.c_str(), [](auto& o) { return SameMatrix(o.interMatrix, 1, 64) && !o.intraMatrix; }},
        {"top", "0", [](auto& o) { return o.topFieldFirst == 0; }},
        {"dc", "10", [](auto& o) { return o.intraDcPrecision == 10; }},
        {"vtag", "DIVX", [](auto& o) { return o.videoCodecTag == MKTAG('D', 'I', 'V', 'X'); }},
        {"vlang", "eng", [](auto& o) { return o.videoLanguage == "eng"; }},
        {"qphist", "1", [](auto& o) { return o.qpHist; }},
        {"force_fps", "1", [](auto& o) { return o.forceFps; }},
        {"streamid", "2:301", [](auto& o) { return o.streamIdMap[2] == 301; }},
        {"tvstd", "pal", [](auto& o) { return o.videoStandard == "pal"; }},
        {"vc", "2", [](auto& o) { return o.videoChannel == 2; }},
        {"aframes", "9", [](auto& o) { return o.maxFrames[AVMEDIA_TYPE_AUDIO] == 9; }},
        {"aq", "4", [](auto& o) { return o.audioQScale == 4.0f; }},
        {"ar", "22050", [](auto& o) { return o.audioSampleRate == 22050; }},
        {"ar", "0", [](auto& o) { return o.audioSampleRate == 44100; }},
        {"ac", "1", [](auto& o) { return o.audioChannels == 1; }},
        {"ac", "-1", [](auto& o) { return o.audioChannels == 2; }},
        {"an", "1", [](auto& o) { return o.audioDisable; }},
        {"acodec", "mp2", [](auto& o) { return o.audioCodecName == "mp2"; }},
        {"acodec", "copy", [](auto& o) { return o.audioStreamCopy; }},
        {"atag", "mp4a", [](auto& o) { return o.audioCodecTag == MKTAG('m', 'p', '4', 'a'); }},
        {"vol", "512", [](auto& o) { return o.audioVolume == 512; }},
        {"alang", "chi", [](auto& o) { return o.audioLanguage == "chi"; }},
        {"sample_fmt", "s16", [](auto& o) { return o.audioSampleFmt == AV_SAMPLE_FMT_S16; }},
        {"sample_fmt", "nonsense", [](auto& o) { return o.audioSampleFmt == AV_SAMPLE_FMT_NONE; }},
        {"sn", "1", [](auto& o) { return o.subtitleDisable; }},
        {"scodec", "mov_text", [](auto& o) { return o.subtitleCodecName == "mov_text"; }},
        {"scodec", "copy", [](auto& o) { return o.subtitleStreamCopy; }},
        {"slang", "fre", [](auto& o) { return o.subtitleLanguage == "fre"; }},
        {"stag", "tx3g", [](auto& o) { return o.subtitleCodecTag == MKTAG('t', 'x', '3', 'g'); }},
        {"vbsf", "h264_mp4toannexb", [](auto& o) {
             // An unknown or empty filter name such as "=x" or "" leaves the list empty instead of
             // failing, as the rows after this one show.
             return o.videoBitstreamFilters == std::vector<std::string>{"h264_mp4toannexb"};
         }},
        {"absf", "aac_adtstoasc", [](auto& o) { return o.audioBitstreamFilters == std::vector<std::string>{"aac_adtstoasc"}; }},
        {"sbsf", "null", [](auto& o) { return o.subtitleBitstreamFilters == std::vector<std::string>{"null"}; }},
        {"vbsf", "=x", [](auto& o) { return o.videoBitstreamFilters.empty(); }},
        {"vbsf", "", [](auto& o) { return o.videoBitstreamFilters.empty(); }},
        {"vpre", "", [](auto& o) { return o.videoCodecName.empty(); }},
        {"i", "input.mp4", [](auto& o) { return o.formatName.empty(); }},
    };
    // A case fails if SetOption throws or if its predicate rejects the resulting option state.
    for (const EffectCase& c : cases) {
        auto job = MakeJob();
        EXPECT_NO_THROW(job->SetOption(c.name, c.value)) << c.name << " " << c.value;
        EXPECT_TRUE(c.check(job->Options())) << c.name << " " << c.value;
    }
}

// FailureOf returns the exception's exact text, or "(no exception)" when nothing is thrown, so
// each row checks both that the option fails and the wording of its message.
TEST(OptionTable, EveryFailureHasItsMessage)
{
    // The cases are grouped by kind of failure: options that are not yet supported, deprecated
    // padding options, bad durations and dates, bad formats and sizes, crop bands against a
    // zero-sized frame, range checks, tag lengths, outputs needed before the stream-adding
    // options, syntax errors, and malformed numbers.
    const struct {
        const char* name;
        const char* value;
        const char* message;
    } cases[] = {
        {"threads", "4", "TODO: option - threads"},
        {"padtop", "8", "Please use vfilters=pad"},
        {"padbottom", "8", "Please use vfilters=pad"},
        {"padleft", "8", "Please use vfilters=pad"},
        {"padright", "8", "Please use vfilters=pad"},
        {"padcolor", "000000", "Please use vfilters=pad"},
        {"t", "abc", "Invalid duration specification for t: abc"},
        {"ss", "1:xx", "Invalid duration specification for ss: 1:xx"},
        {"itsoffset", "?", "Invalid duration specification for itsoffset: ?"},
        {"timestamp", "yesterday", "Invalid date specification for timestamp: yesterday"},
        {"itsscale", "20:1.5", "stream index over MAX_STREAMS(20)"},
        {"metadata", "title", "Missing ="},
        {"r", "fast", "Incorrect frame rate"},
        {"s", "0x240", "Incorrect frame size"},
        {"s", "big", "Incorrect frame size"},
        {"aspect", "0", "Incorrect aspect ratio specification."},
        {"aspect", "wide", "Incorrect aspect ratio specification."},
        {"aspect", "4:0", "Incorrect aspect ratio specification."},
        {"pix_fmt", "rgb999", "Unknown pixel format requested: rgb999"},
        {"croptop", "8", "Vertical crop dimensions are outside the range of the original image.\n"
                         "Remember to crop first and scale second."},
        {"cropbottom", "8", "Vertical crop dimensions are outside the range of the original image.\n"
                            "Remember to crop first and scale second."},
        {"cropleft", "8", "Horizontal crop dimensions are outside the range of the original image.\n"
                          "Remember to crop first and scale second."},
        {"cropright", "8", "Horizontal crop dimensions are outside the range of the original image.\n"
                           "Remember to crop first and scale second."},
        {"qscale", "0", "qscale must be > 0.0 and <= 255"},
        {"qscale", "255.5", "qscale must be > 0.0 and <= 255"},
        {"pass", "3", "pass number can be only 1 or 2"},
        {"vhook", "/nonexistent/hook.so", "Failed to add video hook function: /nonexistent/hook.so"},
        {"vhook", "", "Failed to add video hook function: "},
        {"intra_matrix", "8,16,24", "Syntax error in matrix \"8,16,24\" at coeff 2"},
        {"inter_matrix", "8", "Syntax error in matrix \"8\" at coeff 0"},
        {"vtag", "DIV", "video tag parameter must be 4 chars"},
        {"atag", "mp4a1", "audio tag parameter must be 4 chars"},
        {"stag", "", "subtitle tag parameter must be 4 chars"},
        {"newvideo", "", "At least one output file must be specified"},
        {"newaudio", "", "At least one output file must be specified"},
        {"newsubtitle", "", "At least one output file must be specified"},
        {"streamid", "1", "Invalid value \"1\" for option \"streamid\", required syntax is \"index:value\""},
        {"streamid", ":1", "Invalid value \":1\" for option \"streamid\", required syntax is \"index:value\""},
        {"streamid", "1:", "Invalid value \"1:\" for option \"streamid\", required syntax is \"index:value\""},
        {"vbsf", " nosuchfilter=x ", "Unknown bitstream filter nosuchfilter=x"},
        {"vpre", "nosuchpreset", "Preset \"nosuchpreset\" not found"},
        {"target", "vcd", "frame_rate is invalid."},
        {"target", "pal-cd", "Unknown target type"},
        // Malformed numbers name the value and the option.
        {"v", "x", "'x' is not a valid integer value for option v"},
        {"fs", "1.5", "'1.5' is not a valid integer value for option fs"},
        {"vframes", "", "'' is not a valid integer value for option vframes"},
        {"adrift_threshold", "0,1", "'0,1' is not a valid floating point value for option adrift_threshold"},
        {"itsscale", "1:fast", "'fast' is not a valid floating point value for option itsscale"},
    };
    // A fresh job per case matters most for the crop rows, whose failure depends on the frame size
    // still being zero.
    for (const auto& c : cases) {
        auto job = MakeJob();
        EXPECT_EQ(FailureOf([&] { job->SetOption(c.name, c.value); }), c.message) << c.name << " " << c.value;
    }
}

// OptionNames must list the table in this exact order, grouped as general, video, audio and
// subtitle options; the second check rejects any name listed twice.
TEST(OptionTable, DispatchesEveryOptionInTableOrder)
{
    const std::vector<std::string> expected = {
        "L", "h", "version", "formats", "codecs", "bsfs", "protocols", "filters", "i", "y", "benchmark",
        "threads", "padtop", "padbottom", "padleft", "padright", "padcolor", "timelimit",
        "loglevel", "f", "map", "map_meta_data", "t", "fs", "ss", "itsoffset", "itsscale", "timestamp",
        "metadata", "dframes", "dump", "hex", "re", "loop_input", "loop_output", "v", "target", "vsync",
        "async", "adrift_threshold", "vglobal", "copyts", "shortest", "dts_delta_threshold", "programid",
        "xerror", "copyinkf", "isync", "muxdelay", "muxpreload",
        "b", "vb", "vframes", "r", "s", "aspect", "pix_fmt", "croptop", "cropbottom", "cropleft", "cropright",
        "intra", "vn", "vdt", "qscale", "rc_override", "vcodec", "me_threshold", "sameq", "pass",
        "passlogfile", "deinterlace", "psnr", "vstats", "vstats_file", "vhook", "vfilters", "vf",
        "intra_matrix", "inter_matrix", "top", "dc", "vtag", "newvideo", "vlang", "qphist", "force_fps",
        "streamid", "tvstd", "vc",
        "ab", "aframes", "aq", "ar", "ac", "an", "acodec", "atag", "vol", "newaudio", "alang", "sample_fmt",
        "sn", "scodec", "newsubtitle", "slang", "stag", "absf", "vbsf", "sbsf", "apre", "vpre", "spre", "fpre",
    };
    const std::vector<std::string> names = TCustomFFmpeg::OptionNames();
    EXPECT_EQ(names, expected);
    // Comparing set size with vector size detects duplicates without depending on where they
    // occur.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name twice";
}

// Generic codec options are only consulted for names the table does not claim, and names are
// matched with their exact case.
TEST(OptionTable, TableWinsOverGenericOptionsAndNamesAreCaseSensitive)
{
    auto job = MakeJob();
    // The codec holders declare "threads", but the table takes the name first.
    EXPECT_EQ(FailureOf([&] { job->SetOption("threads", "2"); }), "TODO: option - threads");
    // The failed "threads" call must not reach the codec holder, so the video thread count stays
    // at 1.
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->thread_count, 1);
    // "s" is the frame size, not a generic option of the same name.
    job->SetOption("s", "160x120");
    EXPECT_EQ(job->Options().frameWidth, 160);
    // Another case is another name: not in the table and declared by no holder.
    job->SetOption("VCODEC", "libx264");
    job->SetOption("Vn", "1");
    // Neither "VCODEC" nor "Vn" matches "vcodec" or "vn", so the video codec name stays empty and
    // video is not disabled.
    EXPECT_TRUE(job->Options().videoCodecName.empty());
    EXPECT_FALSE(job->Options().videoDisable);
    // A name unknown to both the table and the generic holders is not stored as a generic option
    // either.
    EXPECT_TRUE(job->GenericOptions().Names().empty());
}

// A boolean option is switched off only by the exact text "0"; "false", an empty value and "00"
// all switch it on.
TEST(OptionTable, OnlyZeroIsFalse)
{
    for (const char* name : {"dump", "hex", "re", "loop_input", "shortest", "isync", "intra", "vn", "sameq",
                             "deinterlace", "psnr", "qphist", "force_fps", "an", "sn"}) {
        auto job = MakeJob();
        const TOptionState& o = job->Options();
        // Declared but unused within the loop body.
        const TOptionState defaults;
        // Maps the option name to the field it controls; the final branch is "sn".
        const auto flag = [&] {
            const std::string n = name;
            return n == "dump" ? o.doPktDump : n == "hex" ? o.doHexDump : n == "re" ? o.rateEmu
                 : n == "loop_input" ? o.loopInput : n == "shortest" ? o.optShortest : n == "isync" ? o.inputSync
                 : n == "intra" ? o.intraOnly : n == "vn" ? o.videoDisable : n == "sameq" ? o.sameQuality
                 : n == "deinterlace" ? o.doDeinterlace : n == "psnr" ? o.doPsnr : n == "qphist" ? o.qpHist
                 : n == "force_fps" ? o.forceFps : n == "an" ? o.audioDisable : o.subtitleDisable;
        };
        // Each boolean starts off on a fresh job before any value is applied.
        EXPECT_FALSE(flag()) << name;
        // The text "false" is not parsed as a word, so the flag is still set.
        job->SetOption(name, "false");
        EXPECT_TRUE(flag()) << name << " false";
        job->SetOption(name, "0");
        EXPECT_FALSE(flag()) << name << " 0";
        job->SetOption(name, "");
        EXPECT_TRUE(flag()) << name << " empty";
        // "00" is not the exact text "0", so it also counts as true.
        job->SetOption(name, "00");
        EXPECT_TRUE(flag()) << name << " 00";
    }
}

// OptionIsFlag marks the options that take no value on the command line: the program's own
// switches, the booleans, and options whose value is ignored.
TEST(OptionTable, BooleansAndActionsAreWrittenWithoutAValue)
{
    const std::set<std::string> expected = {
        // the command line's own switches
        "L", "h", "version", "formats", "codecs", "bsfs", "protocols", "filters", "y", "benchmark",
        // booleans
        "dump", "hex", "re", "loop_input", "shortest", "isync", "intra", "vn", "sameq", "deinterlace", "psnr",
        "qphist", "force_fps", "an", "sn",
        // options whose value is ignored
        "copyts", "xerror", "vstats", "newvideo", "newaudio", "newsubtitle",
    };
    std::set<std::string> flags;
    // Only table names are tested here, so a generic option cannot show up as a flag.
    for (const std::string& name : TCustomFFmpeg::OptionNames())
        if (TCustomFFmpeg::OptionIsFlag(name))
            flags.insert(name);
    EXPECT_EQ(flags, expected);
    // "copyinkf" and "vglobal" take a value, "g" is a generic option, and an unknown name is also
    // not a flag.
    for (const char* valued : {"i", "ac", "copyinkf", "vglobal", "g", "no_such_option"})
        EXPECT_FALSE(TCustomFFmpeg::OptionIsFlag(valued)) << valued;
}

// Stream and metadata map indices are read with C integer rules: a base prefix is honoured, and
// both ":" and "." separate the parts.
TEST(OptionTable, StreamAndMetadataMapsUseCIntegerSyntax)
{
    auto job = MakeJob();
    job->SetOption("map", "0:1");
    job->SetOption("map", "0.1");
    // "0x1" is hexadecimal 1 and "010" is octal 8; ":1.2" gives the sync file and stream.
    job->SetOption("map", "0x1.010:1.2");
    job->SetOption("map_meta_data", "1:0");
    const auto& maps = job->StreamMaps();
    ASSERT_EQ(maps.size(), 3u);
    // "0:1" and "0.1" must yield the same map; with no sync part given, the sync indices default
    // to the mapped file and stream.
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(maps[m].fileIndex, 0);
        EXPECT_EQ(maps[m].streamIndex, 1);
        EXPECT_EQ(maps[m].syncFileIndex, 0);
        EXPECT_EQ(maps[m].syncStreamIndex, 1);
    }
    EXPECT_EQ(maps[2].fileIndex, 1);
    EXPECT_EQ(maps[2].streamIndex, 8);  // "010" is octal
    EXPECT_EQ(maps[2].syncFileIndex, 1);
    EXPECT_EQ(maps[2].syncStreamIndex, 2);
    ASSERT_EQ(job->MetaDataMaps().size(), 1u);
    EXPECT_EQ(job->MetaDataMaps()[0].outFile, 1);
    EXPECT_EQ(job->MetaDataMaps()[0].inFile, 0);

    // The tables hold MaxFiles x 20 stream maps and MaxFiles metadata maps (MaxFiles = 16 here).
    for (int m = 3; m < 16 * MAX_STREAMS; ++m)
        job->SetOption("map", "0:0");
    // Three maps already exist, so the loop brings the count to 16 * 20 = 320 and the next map
    // fails.
    EXPECT_EQ(FailureOf([&] { job->SetOption("map", "0:0"); }), "Too many stream maps (at most 320)");
    // One metadata map already exists, so 15 more reach the limit of 16.
    for (int m = 1; m < 16; ++m)
        job->SetOption("map_meta_data", "0:0");
    EXPECT_EQ(FailureOf([&] { job->SetOption("map_meta_data", "0:0"); }), "Too many metadata maps (at most 16)");
}

// Each crop band subtracts from the frame size, and setting a new size afterwards replaces the
// cropped dimensions entirely.
TEST(OptionTable, CropBandsShrinkTheFrameAndSizeReplacesIt)
{
    LogRecorder log;
    auto job = MakeJob();
    job->SetOption("s", "320x240");
    job->SetOption("croptop", "0");
    job->SetOption("cropleft", "-5");
    // A band of zero or less is ignored without logging the deprecation warning.
    EXPECT_TRUE(log.Lines().empty()) << "zero and negative bands are ignored silently";
    EXPECT_EQ(job->Options().frameHeight, 240);

    job->SetOption("croptop", "10");
    job->SetOption("cropbottom", "20");
    job->SetOption("cropleft", "4");
    job->SetOption("cropright", "6");
    const TOptionState& o = job->Options();
    EXPECT_EQ(o.frameTopBand, 10);
    EXPECT_EQ(o.frameBottomBand, 20);
    EXPECT_EQ(o.frameLeftBand, 4);
    EXPECT_EQ(o.frameRightBand, 6);
    // 320 - 4 - 6 = 310 wide and 240 - 10 - 20 = 210 high.
    EXPECT_EQ(o.frameWidth, 310);
    EXPECT_EQ(o.frameHeight, 210);
    // The deprecation warning is logged once real bands are applied.
    EXPECT_TRUE(log.Has(llWarning, "CropXXX is deprecated in favor of the crop avfilter"));
    // The frame is now 210 high, so a top band of 210 would leave no rows and is rejected.
    EXPECT_EQ(FailureOf([&] { job->SetOption("croptop", "210"); }),
              "Vertical crop dimensions are outside the range of the original image.\n"
              "Remember to crop first and scale second.");

    // Checked through the same reference o, so the replaced size is visible without fetching the
    // options again.
    job->SetOption("s", "640x480");
    EXPECT_EQ(o.frameWidth, 640);
    EXPECT_EQ(o.frameHeight, 480);
}

// The typed setters treat "no value" inputs as requests for a default or leave the field
// unchanged, rather than storing them.
TEST(OptionTable, TimesAndTypedSetters)
{
    auto job = MakeJob();
    job->SetOption("t", "10");
    // TotalDuration reports the recording time set by "t", in microseconds.
    EXPECT_EQ(job->TotalDuration(), 10000000);
    // AV_NOPTS_VALUE leaves the earlier recording time of 10 seconds in place.
    job->SetRecordingTime(AV_NOPTS_VALUE);
    EXPECT_EQ(job->Options().recordingTime, 10000000);
    // AV_NOPTS_VALUE for the start time gives 0.
    job->SetStartTime(AV_NOPTS_VALUE);
    EXPECT_EQ(job->Options().startTime, 0);
    // A zero delay and a negative preload are expected to give 0.7 and 0.5 seconds.
    job->SetMuxMaxDelay(0);
    job->SetMuxPreload(-1);
    EXPECT_EQ(job->Options().muxMaxDelay, 0.7f);
    EXPECT_EQ(job->Options().muxPreload, 0.5f);
    // A negative volume is expected to give 256.
    job->SetVolume(-1);
    EXPECT_EQ(job->Options().audioVolume, 256);
    // A generic integer option goes to the video codec holder's matching field; "g" sets gop_size.
    job->SetGenericOptionInt("g", 48);
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 48);
}

// These options change nothing and only write a log line, whatever value they are given.
TEST(OptionTable, OptionsThatOnlyLog)
{
    LogRecorder log;
    auto job = MakeJob();
    for (const char* name : {"L", "h", "version", "formats", "codecs", "bsfs", "protocols", "filters", "i", "y",
                             "benchmark"}) {
        EXPECT_NO_THROW(job->SetOption(name, "x"));
        // Has requires a line at info level that contains the text, so a message at another level
        // does not count.
        EXPECT_TRUE(log.Has(llInfo, std::string("Do nothing: option - ") + name)) << name;
    }
    job->SetOption("timelimit", "10");
    // Accepted with only a warning, not a failure.
    EXPECT_TRUE(log.Has(llWarning, "Warning: -timelimit not implemented on Windows"));
    // Besides the format switch checked earlier, "pgmyuv" logs that it is deprecated.
    job->SetOption("f", "pgmyuv");
    EXPECT_TRUE(log.Has(llInfo, "pgmyuv format is deprecated, use image2"));
}

// The value "list" prints the formats to the log instead of setting a format, and the format field
// stays unset.
TEST(OptionTable, FormatListsGoToTheLog)
{
    LogRecorder log;
    auto job = MakeJob();
    job->SetOption("pix_fmt", "list");
    int pixelFormats = 0;
    // Counts every pixel format descriptor the loaded library knows, so the expected line count
    // follows the library rather than a fixed number.
    for (const AVPixFmtDescriptor* d = av_pix_fmt_desc_next(nullptr); d; d = av_pix_fmt_desc_next(d))
        ++pixelFormats;
    auto lines = log.Lines();
    // One header line plus one line per pixel format.
    ASSERT_EQ(static_cast<int>(lines.size()), 1 + pixelFormats);
    // rfind with position 0 tests that the text starts with the given prefix.
    EXPECT_EQ(lines[0].text.rfind("name", 0), 0u) << lines[0].text;
    // The first format line is expected to be yuv420p.
    EXPECT_EQ(lines[1].text.rfind("yuv420p", 0), 0u) << lines[1].text;
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, llInfo);
        // Padding used to align columns must not leave trailing spaces.
        EXPECT_NE(line.text.back(), ' ');
    }
    EXPECT_EQ(job->Options().framePixFmt, AV_PIX_FMT_NONE);

    // Cleared so the sample format listing is counted on its own.
    log.Clear();
    job->SetOption("sample_fmt", "list");
    lines = log.Lines();
    // One header line plus one line for each sample format below AV_SAMPLE_FMT_NB, the first being
    // u8.
    ASSERT_EQ(static_cast<int>(lines.size()), 1 + AV_SAMPLE_FMT_NB);
    EXPECT_EQ(lines[1].text.rfind("u8", 0), 0u) << lines[1].text;
    EXPECT_EQ(job->Options().audioSampleFmt, AV_SAMPLE_FMT_NONE);
}

// "vstats" with no file name builds a name in the folder of the running executable.
TEST(OptionTable, VideoStatisticsFileBesideTheProgram)
{
    auto job = MakeJob();
    job->SetOption("vstats", "");
    const std::string name = job->Options().vstatsFileName;
    // readlink does not append a terminator, so the zeroed buffer and the size reduced by one keep
    // the path terminated.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // Keeps the trailing slash so the prefix comparison covers the whole folder.
    const std::string folder = std::string(exe).substr(0, std::string(exe).rfind('/') + 1);
    EXPECT_EQ(name.substr(0, folder.size()), folder);
    // The generated file name is "vstats_" followed by six digits and ".log".
    EXPECT_TRUE(std::regex_match(name.substr(folder.size()), std::regex("vstats_[0-9]{6}\\.log"))) << name;
}

TEST(OptionTable, LogLevelByNumber)
{
    LogRecorder log;  // restores the level
    auto job = MakeJob();
    // A numeric level is taken as a library log level; 16 is the error level.
    job->SetOption("loglevel", "16");
    EXPECT_EQ(FFLogger().LogLevel(), llError);
    // A word not among the known level names, and not a number, fails with a message listing the
    // accepted words.
    EXPECT_EQ(FailureOf([&] { job->SetOption("loglevel", "loud"); }),
              "Invalid loglevel \"loud\": use quiet, panic, fatal, error, warning, info, verbose, debug or a number");
}

// Reset clears the option state, the stream maps and the stored generic options, and the codec
// holders return to their defaults.
TEST(OptionTable, ResetRestoresEveryDefault)
{
    auto job = MakeJob();
    job->SetOption("vcodec", "mpeg4");
    job->SetOption("s", "320x240");
    job->SetOption("g", "30");
    job->SetOption("map", "0:0");
    job->Reset();
    EXPECT_TRUE(job->Options().videoCodecName.empty());
    EXPECT_EQ(job->Options().frameWidth, 0);
    EXPECT_TRUE(job->StreamMaps().empty());
    EXPECT_TRUE(job->GenericOptions().Names().empty());
    // The gop size set to 30 by "g" is back to the default of 12.
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 12);
}
