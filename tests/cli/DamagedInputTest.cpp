// Damaged and unusual inputs through both front ends, vantrel-cli and vantrel-transcode: sound
// that switches layout or rate part-way, timestamps that jump (judged against the ffmpeg CLI
// with the same settings), streams whose parameters take a longer probe or cannot be found,
// subtitles that follow the container, and wrong inputs and outputs named in the system's
// words, once.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

using namespace vantrel::test;

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
    double seconds = 0;
};

ToolRun RunShell(const std::string& command)
{
    ToolRun run;
    const auto start = std::chrono::steady_clock::now();
    run.output = RunCommand(command + " 2>&1 </dev/null", &run.status);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

ToolRun Transcode(const std::string& arguments)
{
    return RunShell(ShellQuote(ToolPath("vantrel-transcode")) + " " + arguments);
}

ToolRun Cli(const std::vector<std::string>& arguments)
{
    std::string command = ShellQuote(ToolPath("vantrel-cli"));
    for (const std::string& argument : arguments)
        command += " " + ShellQuote(argument);
    return RunShell(command);
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A file's length as a player shows it: the container's duration, or the span of its packets.
double Length(const std::string& path)
{
    const MediaDetails details = ProbeDetails(path);
    return details.readable ? details.duration : -1;
}

// The span of the first audio stream's packets.
double SoundSpan(const std::string& path)
{
    const std::vector<ProbedPacket> packets = ProbePackets(path, "a:0");
    if (packets.size() < 2)
        return 0;
    const std::string durations = RunCommand("ffprobe -v error -select_streams a:0 -show_entries packet=duration_time "
                                             "-of csv=p=0 " + ShellQuote(path) + " 2>/dev/null");
    const std::vector<std::string> lines = Lines(durations);
    const double last = lines.empty() ? 0 : std::atof(lines.back().c_str());
    return packets.back().pts + last - packets.front().pts;
}

// The files in a folder, by name.
std::vector<std::string> FolderContents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// vantrel-cli's default format (500): MPEG-4 pictures at 29.97 fps with MP3 sound, 44.1 kHz
// stereo, in AVI; the picture size is kept. The ffmpeg CLI command with the same settings.
const std::vector<std::string> kCliKeepSize = {"--set", "3=保持原分辨率"};
const char* const kFfmpegLikeCli = "-c:v mpeg4 -r 30000/1001 -c:a libmp3lame -ar 44100 -ac 2";

}  // namespace

TEST(DamagedInput, SoundThatSwitchesLayoutOrRateConvertsThroughBothTools)
{
    // Each fixture holds three seconds of AC-3: 5.1, stereo, 5.1 / 48, 44.1, 48 kHz.
    const struct {
        const char* fixture;
        const char* encoder;
        int channels;  // of the output: the encoder keeps its own layout throughout
    } cases[] = {
        {"layout_switch.ts", "libmp3lame", 2},
        {"layout_switch.ts", "aac", 6},
        {"rate_switch.ts", "libmp3lame", 2},
        {"rate_switch.ts", "aac", 2},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.encoder);
        const std::string output = dir / (std::string(c.encoder) + "_" + c.fixture + ".mkv");
        const ToolRun run = Transcode("-i " + ShellQuote(Fixture(c.fixture)) + " -vcodec mpeg4 -acodec " + c.encoder +
                                      " " + ShellQuote(output));
        ASSERT_EQ(run.status, 0) << run.output;
        // Two changes, each said once.
        EXPECT_EQ(Occurrences(run.output, "audio changed to"), 2) << run.output;
        EXPECT_EQ(DecodeErrors(output), "");
        EXPECT_EQ(ProbedChannels(output), c.channels);
        EXPECT_NEAR(SoundSpan(output), SoundSpan(Fixture(c.fixture)), 0.1);
    }
    for (const char* fixture : {"layout_switch.ts", "rate_switch.ts"}) {
        SCOPED_TRACE(std::string("vantrel-cli ") + fixture);
        std::vector<std::string> arguments = kCliKeepSize;
        arguments.insert(arguments.end(), {"--out", dir.Path().string(), Fixture(fixture)});
        const ToolRun run = Cli(arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string output = dir / (std::filesystem::path(fixture).stem().string() + ".avi");
        EXPECT_EQ(DecodeErrors(output), "");
        EXPECT_EQ(ProbedChannels(output), 2);
        EXPECT_NEAR(SoundSpan(output), SoundSpan(Fixture(fixture)), 0.1);
    }
}

TEST(DamagedInput, DamagedTimestampsMakeNoLongerOutputThanTheFfmpegCli)
{
    // 4 s clips whose times were rewritten: 30 s ahead, 2 s back, a second of zeros, one
    // picture (or sound packet) at 10000 s; one stream starting thousands of seconds after the
    // other (late*), and the last sound packet 5000 s out, a gap no picture closes. Each is
    // converted by vantrel-transcode into MP4 and by vantrel-cli with its default format, and by
    // the ffmpeg CLI with the same settings.
    const char* const files[] = {"ahead.flv", "back.flv", "zeros.flv", "wild.flv", "wildsound.flv",
                                 "latesound.flv", "latepics.flv", "lastsound.flv",
                                 "ahead.mpg", "back.mpg", "zeros.mpg", "wild.mpg", "latesound.mpg",
                                 "ahead.ts",  "back.ts",  "zeros.ts",  "wild.ts", "latepics.ts"};
    constexpr double kCleanLength = 4.1;
    constexpr double kTimeBound = 60;  // seconds per conversion; each takes well under one
    ScratchDir dir;
    for (const char* file : files) {
        const std::string source = Fixture(std::string("damaged/") + file);
        const std::string stem = std::filesystem::path(file).stem().string() + "_" +
                                 std::filesystem::path(file).extension().string().substr(1);
        struct Conversion {
            std::string tool, ours, reference;
            ToolRun run;
            int referenceStatus = -1;
        };
        std::vector<Conversion> conversions;
        // The ffmpeg CLI's output is cut at 60 s: where it pads a picture stamped 10000 s out
        // to 10000 s of output, it stops there (and sets no useful bound).
        const auto reference = [&](Conversion& c, const std::string& settings) {
            RunCommand("ffmpeg -nostdin -v quiet -y -i " + ShellQuote(source) + " " + settings + " -t 60 " +
                           ShellQuote(c.reference),
                       &c.referenceStatus);
        };

        const std::string mp4 = dir / (stem + ".mp4");
        conversions.push_back({"vantrel-transcode", mp4, dir / (stem + "_ffmpeg.mp4"),
                               Transcode("-i " + ShellQuote(source) + " -vcodec libx264 -acodec aac " + ShellQuote(mp4))});
        reference(conversions.back(), "-c:v libx264 -c:a aac");

        const std::string folder = dir / stem;
        std::filesystem::create_directory(folder);
        std::vector<std::string> arguments = kCliKeepSize;
        arguments.insert(arguments.end(), {"--out", folder, source});
        conversions.push_back({"vantrel-cli", folder + "/" + std::filesystem::path(file).stem().string() + ".avi",
                               dir / (stem + "_ffmpeg.avi"), Cli(arguments)});
        reference(conversions.back(), kFfmpegLikeCli);

        for (const Conversion& c : conversions) {
            SCOPED_TRACE(std::string(file) + " through " + c.tool);
            // vantrel-cli checks each output against its source: it counts a file as failed
            // when the output is shorter than the length the damaged container declares (34 s
            // for ahead.mpg, whose pictures span 4 s), or when back.flv's MPEG-4 pictures end
            // 2 s before its sound (at a constant rate the pictures whose times stepped back are
            // dropped, as the ffmpeg CLI drops them). The output itself is judged below.
            if (c.tool == "vantrel-cli" && c.run.status != 0) {
                EXPECT_EQ(c.run.status, 1);
                EXPECT_EQ(Occurrences(c.run.output, "output check: "), 1) << c.run.output;
            } else {
                ASSERT_EQ(c.run.status, 0) << c.run.output;
            }
            const double ours = Length(c.ours);
            // The ffmpeg CLI fails on some (a picture 10000 s away is too far for MPEG-4 in
            // AVI); where it converts, its output's length is the bound.
            const double theirs = c.referenceStatus == 0 ? Length(c.reference) : -1;
            const std::string cli = theirs > 0 ? std::to_string(theirs).substr(0, 7) + " s" : std::string("failed");
            std::printf("[ length   ] %-14s %-17s ours %6.2f s  ffmpeg CLI %-9s (ours took %.1f s)\n", file,
                        c.tool.c_str(), ours, cli.c_str(), c.run.seconds);
            EXPECT_GT(ours, 1.5);
            // Where the ffmpeg CLI keeps every picture, its length is the bound. Where it drops
            // the pictures whose times stepped back (back.flv into MP4: 2.1 s of 4 s), ours keeps
            // them and is bound by the clean length instead.
            if (theirs >= kCleanLength - 0.5) {
                EXPECT_LE(ours, theirs + 1.0);
            }
            EXPECT_LE(ours, kCleanLength + 1.0);
            EXPECT_LT(c.run.seconds, kTimeBound);
            EXPECT_EQ(DecodeErrors(c.ours), "");
        }
    }
}

TEST(DamagedInput, SoundWithoutTimesKeepsItsLength)
{
    // 3.6 s of pictures from 2.28 s on, and 3.6 s of sound whose packets carry no times: the
    // sound starts with the file, is not cut, and nothing is padded. Through the default format
    // (AVI) and MP4, each passing the output check. The ffmpeg CLI keeps the sound in AVI (and
    // holds the first picture for 2.28 s); in MP4 it lasts 3.6 s and cuts the sound to 1.4 s.
    const std::string source = Fixture("untimed_sound.mkv");
    const double sound = SoundSpan(source);
    ASSERT_NEAR(sound, 3.6, 0.1);
    ScratchDir dir;
    const struct {
        const char* format;
        const char* extension;
        const char* ffmpegSettings;
        bool ffmpegKeepsSound;  // else its output's length is compared
    } cases[] = {
        {"500", ".avi", kFfmpegLikeCli, true},
        {"511", ".mp4", "-c:v libx264 -c:a aac", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("format ") + c.format);
        const std::string folder = dir / c.format;
        std::filesystem::create_directory(folder);
        const ToolRun run = Cli({"--format", c.format, "--out", folder, source});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("1 converted, 0 failed"), std::string::npos) << run.output;
        const std::string output = folder + "/untimed_sound" + c.extension;
        EXPECT_NEAR(SoundSpan(output), sound, 0.2);
        EXPECT_NEAR(Length(output), sound, 0.2);
        EXPECT_EQ(DecodeErrors(output), "");
        const std::string reference = dir / (std::string("ffmpeg") + c.extension);
        RunCommand("ffmpeg -nostdin -v quiet -y -i " + ShellQuote(source) + " " + c.ffmpegSettings + " " +
                   ShellQuote(reference));
        if (c.ffmpegKeepsSound)
            EXPECT_NEAR(SoundSpan(output), SoundSpan(reference), 0.2);
        else
            EXPECT_NEAR(Length(output), Length(reference), 0.2);
    }
}

TEST(DamagedInput, StreamsWithoutParametersAreProbedLongerOrLeftOut)
{
    ScratchDir dir;
    // A recording cut mid-group: its picture size is found by a longer probe; the pictures
    // before the first key frame are dropped and the first one stands in for them, as the
    // ffmpeg CLI does.
    const std::string midgop = Fixture("midgop.ts");
    const std::string reference = dir / "midgop_ffmpeg.avi";
    RunCommand("ffmpeg -nostdin -v quiet -y -i " + ShellQuote(midgop) + " " + kFfmpegLikeCli + " " + ShellQuote(reference));
    const double theirs = Length(reference);
    ASSERT_GT(theirs, 12.0);
    const std::string transcoded = dir / "midgop.avi";
    const ToolRun transcode = Transcode("-i " + ShellQuote(midgop) + " " + kFfmpegLikeCli + " " + ShellQuote(transcoded));
    ASSERT_EQ(transcode.status, 0) << transcode.output;
    std::vector<std::string> arguments = kCliKeepSize;
    arguments.insert(arguments.end(), {"--out", dir / "cli", midgop});
    const ToolRun cli = Cli(arguments);
    ASSERT_EQ(cli.status, 0) << cli.output;
    for (const std::string& output : {transcoded, dir / "cli/midgop.avi"}) {
        SCOPED_TRACE(output);
        const ProbedFile probed = Probe(output);
        ASSERT_EQ(probed.streams.size(), 2u);
        EXPECT_NEAR(probed.duration, theirs, 0.5);
        EXPECT_EQ(RunCommand("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 " +
                             ShellQuote(output)), "160,120\n");
        EXPECT_EQ(DecodeErrors(output), "");
    }

    // A sound track whose codec no library knows is left out, said once; the pictures convert.
    const std::string pictures = dir / "unknown_sound.avi";
    const ToolRun unknown = Transcode("-i " + ShellQuote(Fixture("unknown_sound.mkv")) + " " + ShellQuote(pictures));
    ASSERT_EQ(unknown.status, 0) << unknown.output;
    EXPECT_EQ(Occurrences(unknown.output, "Input stream #0.1 (Audio) is left out: unknown codec"), 1) << unknown.output;
    const ProbedFile probed = Probe(pictures);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].type, "video");
    EXPECT_NEAR(probed.duration, 3.0, 0.1);

    // A file with nothing left to convert fails, and says why.
    const std::string none = dir / "unknown_only.mp3";
    const ToolRun nothing = Transcode("-i " + ShellQuote(Fixture("unknown_only.mkv")) + " " + ShellQuote(none));
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(Occurrences(nothing.output, "unknown_only.mkv: could not find codec parameters"), 1) << nothing.output;
    EXPECT_FALSE(std::filesystem::exists(none));

    // A sound header that no packet decodes by: nothing is encoded, so the run fails and leaves
    // no file a player could not open, through both front ends.
    const std::string broken = Fixture("broken_sound.mp4");
    const ToolRun empty = Transcode("-i " + ShellQuote(broken) + " " + ShellQuote(dir / "broken.mp3"));
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(Occurrences(empty.output, "Output file #0 is empty, nothing was encoded"), 1) << empty.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "broken.mp3"));
    std::filesystem::create_directory(dir / "broken");
    const ToolRun emptyCli = Cli({"--format", "536", "--out", dir / "broken", broken});
    EXPECT_EQ(emptyCli.status, 1) << emptyCli.output;
    EXPECT_TRUE(FolderContents(dir / "broken").empty());
}

TEST(DamagedInput, SubtitlesFollowTheContainer)
{
    // multi.mkv: H.264, AAC, Vorbis and an SRT track ("Hello" at 0.5 s, "World" at 2.5 s).
    ScratchDir dir;
    const std::string source = ShellQuote(Fixture("multi.mkv"));
    const struct {
        const char* name;
        std::string arguments;
        const char* subtitleCodec;  // null: no subtitle stream
        const char* logLine;        // said once, or null
    } cases[] = {
        {"copied where the container takes them", "-vcodec copy -acodec copy", "subrip", nullptr},
        {"an encoder named", "-vcodec copy -acodec copy -scodec mov_text", "mov_text", nullptr},
        {"left out where it cannot take them", "-vcodec copy -acodec copy -scodec copy", nullptr,
         "Subtitle stream #0.3 (subrip) is left out of "},
    };
    const char* outputs[] = {"copy.mkv", "named.mp4", "left_out.mp4"};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.name);
        const std::string output = dir / outputs[n];
        const ToolRun run = Transcode("-i " + source + " " + c.arguments + " " + ShellQuote(output));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Occurrences(run.output, "not found"), 0) << run.output;
        const ProbedFile probed = Probe(output);
        ASSERT_GE(probed.streams.size(), 2u);
        EXPECT_EQ(probed.streams[0].codec, "h264");
        EXPECT_EQ(probed.streams[1].codec, "aac");
        if (c.subtitleCodec) {
            ASSERT_EQ(probed.streams.size(), 3u);
            EXPECT_EQ(probed.streams[2].codec, c.subtitleCodec);
            const std::string text = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) +
                                                " -map 0:s -f srt - 2>/dev/null");
            EXPECT_EQ(Occurrences(text, "Hello"), 1) << text;
            EXPECT_EQ(Occurrences(text, "World"), 1) << text;
        } else {
            EXPECT_EQ(probed.streams.size(), 2u);
        }
        if (c.logLine) {
            EXPECT_EQ(Occurrences(run.output, c.logLine), 1) << run.output;
        }
        EXPECT_NEAR(probed.duration, 5.0, 0.1);
    }

    // vantrel-cli's MKV format re-encodes pictures and sound and keeps the subtitles.
    const ToolRun run = Cli({"--format", "515", "--set", "3=保持原分辨率", "--out", dir / "cli", Fixture("multi.mkv")});
    ASSERT_EQ(run.status, 0) << run.output;
    const ProbedFile probed = Probe(dir / "cli/multi.mkv");
    ASSERT_EQ(probed.streams.size(), 3u);
    EXPECT_EQ(probed.streams[2].codec, "subrip");
}

TEST(DamagedInput, WrongInputsAndOutputsAreNamedOnce)
{
    ScratchDir dir;
    const std::string folder = dir / "folder";
    const std::string fifo = dir / "pipe.ts";
    const std::string plain = dir / "plain.txt";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::fclose(std::fopen(plain.c_str(), "w"));
    const std::string underPlain = plain + "/clip.mts";
    const std::string longName = dir / (std::string(300, 'n') + ".mts");
    const std::string small = Fixture("small.mp4");
    const std::string out = dir / "out";
    std::filesystem::create_directory(out);
    const std::vector<std::string> before = FolderContents(dir.Path().string());

    // vantrel-cli refuses what is not a regular file before opening it.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string words;
    } cliCases[] = {
        {"a directory", {"--out", out, folder}, folder + " is a directory"},
        {"a FIFO", {"--out", out, fifo}, fifo + " is not a regular file"},
        {"/dev/zero", {"--out", out, "/dev/zero"}, "/dev/zero is not a regular file"},
        {"a file used as a folder", {"--out", out, underPlain}, underPlain + ": Not a directory"},
        {"a 300-character name", {"--out", out, longName}, longName + ": File name too long"},
        {"/dev/full as the output folder", {"--out", "/dev/full", small},
         "cannot create the output folder /dev/full: Not a directory"},
    };
    for (const auto& c : cliCases) {
        SCOPED_TRACE(std::string("vantrel-cli: ") + c.name);
        const ToolRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Occurrences(run.output, c.words), 1) << run.output;
        EXPECT_EQ(Occurrences(run.output, "Error number"), 0) << run.output;
        EXPECT_TRUE(FolderContents(out).empty());
    }

    // vantrel-transcode reads FIFOs and devices, as the classic transcoder does; what it cannot
    // read or write is named in the system's words.
    const std::string avi = dir / "out.avi";
    const struct {
        const char* name;
        std::string arguments;
        std::string words;
    } transcodeCases[] = {
        {"a directory", "-i " + ShellQuote(folder) + " " + ShellQuote(avi), folder + ": Is a directory"},
        {"a FIFO carrying text", "-i " + ShellQuote(fifo) + " " + ShellQuote(avi),
         fifo + ": Invalid data found when processing input"},
        {"/dev/zero", "-i /dev/zero " + ShellQuote(avi), "/dev/zero: Invalid data found when processing input"},
        {"a file used as a folder", "-i " + ShellQuote(underPlain) + " " + ShellQuote(avi),
         underPlain + ": Not a directory"},
        {"a 300-character name", "-i " + ShellQuote(longName) + " " + ShellQuote(avi), longName + ": File name too long"},
        {"a directory as the output", "-i " + ShellQuote(small) + " -f avi " + ShellQuote(folder),
         folder + ": Is a directory"},
        {"/dev/full as the output", "-i " + ShellQuote(small) + " -f avi /dev/full", "No space left on device"},
        {"a stream the container cannot carry",
         "-i " + ShellQuote(Fixture("avchd.mts")) + " -vcodec copy -acodec copy " + ShellQuote(dir / "ac3.flv"),
         "Could not write header for output file #0 (incorrect codec parameters ?)"},
    };
    for (const auto& c : transcodeCases) {
        SCOPED_TRACE(std::string("vantrel-transcode: ") + c.name);
        // The FIFO gets a writer that gives it a line of text and closes it.
        const std::string writer = c.arguments.find(fifo) != std::string::npos
                                       ? "(printf 'not a video\\n' > " + ShellQuote(fifo) + " &); "
                                       : "";
        const ToolRun run = RunShell(writer + "timeout 60 " + ShellQuote(ToolPath("vantrel-transcode")) + " " + c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Occurrences(run.output, c.words), 1) << run.output;
        EXPECT_EQ(Occurrences(run.output, "Error number"), 0) << run.output;
    }
    // Nothing was left behind: no output, no temporary file.
    EXPECT_EQ(FolderContents(dir.Path().string()), before);
    EXPECT_TRUE(FolderContents(folder).empty());
    EXPECT_TRUE(FolderContents(out).empty());
}
