// Re-encoding end to end: our outputs against what the ffmpeg CLI makes with the same options,
// and the sync, volume and frame-rate rules measured on the files.
#include "JobTestSupport.h"
#include "engine/VideoSync.h"
#include "support/TestMedia.h"

#include <cmath>
#include <filesystem>
#include <sstream>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// One picture at 25 fps, 0.04 s. It is the tolerance for durations and stream starts wherever a
// video output may begin or end a picture apart.
constexpr double kOneFrame = 1.0 / 25;

// Runs one job from an option list "-name value ..." (with "-i FILE" for inputs) ending in an output.
void Convert(const std::vector<std::string>& arguments, const std::string& output, TCustomFFmpeg* reuse = nullptr)
{
    // Holds a job only when the caller passes none. A reused job stays the caller's, so the
    // options set here add to whatever it already carries.
    std::unique_ptr<TCustomFFmpeg> owned;
    TCustomFFmpeg* job = reuse;
    if (!job) {
        owned = MakeJob();
        job = owned.get();
    }
    // Words are read in pairs, so every switch such as "-vn" needs a dummy value ("1") to keep the
    // pairs aligned, and an unpaired last word is ignored. Each "-i" opens its input at once, so
    // only options listed before it are in force as that input opens; the cut test relies on this
    // with "-ss".
    for (size_t n = 0; n + 1 < arguments.size(); n += 2) {
        // The ASSERT macros here return from Convert only, not from the calling test, which goes
        // on to probe whatever file exists.
        if (arguments[n] == "-i")
            ASSERT_TRUE(job->OpenInput(arguments[n + 1])) << job->LastError();
        else
            job->SetOption(arguments[n].substr(1), arguments[n + 1]);
    }
    // OpenOutput must report a positive count before the job is started. Its failure text comes
    // from LastError, while a failure during Start shows in ErrorFlag and ErrorMessage.
    ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
}

// Each word is quoted and followed by a space. The result is used only in trace labels, where the
// extension is appended straight after the last space.
std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += ShellQuote(argument) + " ";
    return text;
}

// The same options for the ffmpeg CLI, whose switches take no value.
std::string CliOptions(const std::vector<std::string>& options)
{
    // Copies the list but skips the word after "-vn", "-an" or "-sn", which is the dummy value
    // Convert needs. For example, {"-vn", "1", "-acodec", "mp2"} becomes the quoted words -vn
    // -acodec mp2.
    std::string text;
    for (size_t n = 0; n < options.size(); ++n) {
        text += ShellQuote(options[n]) + " ";
        if (options[n] == "-vn" || options[n] == "-an" || options[n] == "-sn")
            ++n;
    }
    return text;
}

// Keeps stream order, so comparing two lists checks the order of the streams as well as their
// types and codecs.
std::vector<std::pair<std::string, std::string>> Kinds(const ProbedFile& file)
{
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const ProbedStream& stream : file.streams)
        kinds.emplace_back(stream.type, stream.codec);
    return kinds;
}

// With csv=p=0, ffprobe prints the entries as bare comma-separated values. Stripping trailing
// newlines and commas turns "640,360\n" into "640,360". Callers read an empty result as no
// matching stream.
std::string StreamValue(const std::string& path, const std::string& stream, const std::string& entry)
{
    std::string value = RunCommand("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + entry +
                                   " -of csv=p=0 " + ShellQuote(path));
    while (!value.empty() && (value.back() == '\n' || value.back() == ','))
        value.pop_back();
    return value;
}

// The RMS level in dB of the first audio stream, from `start` for `length` seconds.
double RmsLevel(const std::string& path, double start = 0, double length = 1000)
{
    // ffmpeg logs to stderr, hence 2>&1. The -ss and -t before -i cut the input.
    // measure_perchannel=none leaves only the overall figures, so the first "RMS level dB:" found
    // belongs to the whole stream.
    const std::string output =
        RunCommand("ffmpeg -nostdin -v info -ss " + std::to_string(start) + " -t " + std::to_string(length) + " -i " +
                   ShellQuote(path) + " -map 0:a:0 -af astats=measure_perchannel=none -f null - 2>&1");
    const size_t at = output.find("RMS level dB:");
    if (at == std::string::npos)
        return NAN;
    // 13 is the length of "RMS level dB:"; the value runs to the end of that line.
    const std::string value = output.substr(at + 13, output.find('\n', at) - at - 13);
    // Silence prints "-inf", returned as -INFINITY so the silence tests can compare with
    // EXPECT_EQ. A missing line gives NAN, which compares equal to nothing and so fails every
    // check.
    return value.find("-inf") != std::string::npos ? -INFINITY : std::atof(value.c_str());
}

// PSNR (dB) of the first picture of `path` against the picture the ffmpeg CLI decodes at
// `start` s in `source` (decoded from its beginning, so exactly that picture), both scaled to the
// output's size.
double FirstPicturePsnr(const std::string& path, const std::string& source, double start)
{
    // ffprobe gives "W,H", which is split at the comma into a scale filter: "640,360" gives
    // scale=640:360.
    const std::string size = StreamValue(path, "v:0", "width,height");
    const std::string scale = "scale=" + size.substr(0, size.find(',')) + ":" + size.substr(size.find(',') + 1);
    // Input 0 keeps its first frame. Input 1 is trimmed to start and its time stamps are reset, so
    // its trim=end_frame=1 takes the picture at start. Both get the same scale and pixel format
    // because psnr needs equal sizes and formats.
    const std::string graph = "[0:v]trim=end_frame=1," + scale + ",format=yuv420p[a];[1:v]trim=start=" +
                              std::to_string(start) + ",setpts=PTS-STARTPTS,trim=end_frame=1," + scale +
                              ",format=yuv420p[b];[a][b]psnr";
    const std::string output = RunCommand("ffmpeg -nostdin -v info -i " + ShellQuote(path) + " -i " +
                                          ShellQuote(source) + " -lavfi '" + graph + "' -f null - 2>&1");
    const size_t at = output.find("PSNR y:");
    // 7 is the length of "PSNR y:"; atof reads the luma figure that follows. No such line gives
    // NAN, which fails any comparison.
    return at == std::string::npos ? NAN : std::atof(output.c_str() + at + 7);
}

}  // namespace

TEST(Encode, CommonFormatsMatchTheFfmpegCli)
{
    // Each case gives a fixture, our option list (with dummy values after switches) and the output
    // extension, which picks the container for both tools.
    const struct {
        const char* fixture;
        std::vector<std::string> options;
        const char* extension;
    } cases[] = {
        {"avchd.mts", {"-s", "640x360", "-vcodec", "mpeg4", "-acodec", "libmp3lame"}, "avi"},
        {"avchd.mts", {"-s", "640x360", "-vcodec", "libx264", "-acodec", "aac"}, "mp4"},
        {"small.mp4", {"-vcodec", "mpeg2video", "-acodec", "mp2"}, "mpg"},
        {"small.mp4", {"-vcodec", "wmv2", "-acodec", "wmav2"}, "asf"},
        {"small.mp4", {"-vcodec", "flv", "-acodec", "libmp3lame"}, "flv"},
        {"small.mp4", {"-vcodec", "libtheora", "-acodec", "libvorbis"}, "ogg"},
        {"small.mp4", {"-vcodec", "libvpx", "-acodec", "libvorbis"}, "webm"},
        {"small.mp4", {"-vcodec", "mjpeg", "-acodec", "pcm_s16le"}, "avi"},
        {"small.mp4", {"-vn", "1", "-acodec", "pcm_s16le"}, "wav"},
        {"small.mp4", {"-vn", "1", "-acodec", "flac"}, "flac"},
        {"small.mp4", {"-vn", "1", "-acodec", "ac3"}, "ac3"},
        {"small.mp4", {"-vn", "1", "-acodec", "mp2"}, "mp2"},
        {"tags.mp3", {"-acodec", "libmp3lame"}, "mp3"},
        {"small.mp4", {"-vn", "1", "-acodec", "libvorbis"}, "oga"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.fixture) + " " + Joined(c.options) + c.extension;
        SCOPED_TRACE(label);
        ScratchDir dir;
        const std::string ours = dir / (std::string("ours.") + c.extension);
        const std::string theirs = dir / (std::string("theirs.") + c.extension);
        std::vector<std::string> arguments = {"-i", Fixture(c.fixture)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // Both tools get the same input and options. The CLI run is not checked for errors, so a
        // reference that was not made shows up as a mismatch in the comparisons below.
        Convert(arguments, ours);
        RunCommand("ffmpeg -nostdin -v error -y -threads 1 -i " + ShellQuote(Fixture(c.fixture)) + " " +
                   CliOptions(c.options) + ShellQuote(theirs));

        const ProbedFile result = Probe(ours);
        const ProbedFile reference = Probe(theirs);
        // Only our own file must be readable for the case to go on.
        ASSERT_TRUE(result.readable);
        EXPECT_EQ(Kinds(result), Kinds(reference));
        // Judged from our file, so audio-only cases use the 0.03 s tolerance and skip the picture
        // checks.
        const bool hasVideo = !StreamValue(ours, "v:0", "codec_name").empty();
        // Video outputs may differ by one picture, audio-only ones by at most 0.03 s.
        EXPECT_NEAR(result.duration, reference.duration, hasVideo ? kOneFrame : 0.03);
        EXPECT_EQ(DecodeErrors(ours), "");
        if (hasVideo) {
            EXPECT_EQ(StreamValue(ours, "v:0", "width,height"), StreamValue(theirs, "v:0", "width,height"));
            const auto videoStart = ProbePackets(ours, "v:0");
            const auto audioStart = ProbePackets(ours, "a:0");
            ASSERT_FALSE(videoStart.empty());
            ASSERT_FALSE(audioStart.empty());
            // The first video and audio packets must start within one picture plus 0.03 s of each
            // other. Every video case here also has audio. ASSERT_FALSE on an empty list ends the
            // whole test, not just this case.
            EXPECT_NEAR(videoStart.front().dts, audioStart.front().dts, kOneFrame + 0.03);
        }
    }
}

TEST(Encode, VolumeScalesTheLevelAndZeroSilences)
{
    ScratchDir dir;
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-acodec", "pcm_s16le"}, dir / "plain.wav");
    // "-vol" 512 must double the amplitude, 20·log10(2) ≈ 6.02 dB above the plain copy within 0.1
    // dB. A value of 0 must give digital silence, measured as -inf.
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-vol", "512", "-acodec", "pcm_s16le"}, dir / "double.wav");
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-vol", "0", "-acodec", "pcm_s16le"}, dir / "silent.wav");
    EXPECT_NEAR(RmsLevel(dir / "double.wav") - RmsLevel(dir / "plain.wav"), 20 * std::log10(2.0), 0.1);
    EXPECT_EQ(RmsLevel(dir / "silent.wav"), -INFINITY);
}

TEST(Encode, MonoAt22050BecomesStereoAt44100)
{
    ScratchDir dir;
    const std::string output = dir / "stereo.mp3";
    // Resampling and channel mixing are checked on our output first, then its duration against the
    // CLI doing the same, within 0.03 s.
    Convert({"-i", Fixture("mono22050.wav"), "-ar", "44100", "-ac", "2", "-acodec", "libmp3lame"}, output);
    EXPECT_EQ(StreamValue(output, "a:0", "sample_rate,channels"), "44100,2");
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("mono22050.wav")) +
               " -ar 44100 -ac 2 -acodec libmp3lame " + ShellQuote(dir / "theirs.mp3"));
    EXPECT_NEAR(Probe(output).duration, Probe(dir / "theirs.mp3").duration, 0.03);
}

TEST(Encode, DuplicatesFramesToRaiseTheFrameRate)
{
    ScratchDir dir;
    const std::string output = dir / "thirty.avi";
    // "-vsync 1" lets the job duplicate pictures to fill the 30 fps grid. "-an 1" leaves only
    // video, so ffprobe's decoded-frame count below is the picture count.
    Convert({"-i", Fixture("small.mp4"), "-r", "30", "-vsync", "1", "-vcodec", "mpeg4", "-an", "1"}, output);
    const int frames = std::atoi(
        RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 " +
                   ShellQuote(output)).c_str());
    // 125 frames at 25 fps last 5 s: 150 at 30 fps, one in five encoded twice.
    EXPECT_NEAR(frames, 150, 2);
    // The stream must also declare 30 fps, not only hold the extra pictures.
    EXPECT_EQ(StreamValue(output, "v:0", "r_frame_rate"), "30/1");
}

TEST(Encode, LateAudioGetsSilenceWithAudioSync)
{
    ScratchDir dir;
    const std::string late = dir / "late.mkv";
    // Builds a source whose audio starts 1 s after its video. -itsoffset shifts the 2 s sine
    // input, so sound runs from 1 s to 3 s against 3 s of pictures.
    RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -itsoffset 1 -f lavfi "
               "-i sine=frequency=440:sample_rate=44100:duration=2 -c:v mpeg4 -c:a pcm_s16le " + ShellQuote(late));
    const std::string output = dir / "synced.avi";
    Convert({"-i", late, "-async", "1", "-vcodec", "mpeg4", "-acodec", "pcm_s16le"}, output);
    // AVI keeps no audio time stamps: the second of silence must be in the samples.
    EXPECT_EQ(RmsLevel(output, 0, 0.9), -INFINITY);
    // The windows 0–0.9 s and 1.1–1.9 s stay 0.1 s clear of the 1 s edge. The first must be
    // digital silence, the second the tone above -30 dB.
    EXPECT_GT(RmsLevel(output, 1.1, 0.8), -30.0);
    // The padded audio makes the output last as long as the video: 3 s, within one picture.
    EXPECT_NEAR(Probe(output).duration, 3.0, kOneFrame);
}

TEST(VideoSync, DecisionsForEachMethod)
{
    // method is the sync mode (-1 automatic), and variable says whether the output format takes a
    // variable frame rate. ipts is the input time in output frames and opts the next output pts.
    // copies and newOpts are the expected decision.
    const struct {
        int method;
        bool variable;
        double ipts;
        int64_t opts;
        int copies;
        int64_t newOpts;
    } cases[] = {
        {0, false, 10.4, 3, 1, 10},   // no sync: follow the input clock
        {1, false, 10.0, 10, 1, 10},  // in step
        {1, false, 12.6, 10, 3, 10},  // behind by 2.6 frames: two duplicates
        {1, false, 8.8, 10, 0, 10},   // ahead by more than 1.1: drop
        {1, false, 9.0, 10, 1, 10},   // ahead by 1.0: keep
        {2, true, 9.3, 10, 0, 10},    // variable rate: drop below -0.6
        {2, true, 9.5, 10, 1, 10},
        {2, true, 12.6, 10, 1, 13},   // variable rate: jump instead of duplicating
        {-1, true, 12.6, 10, 1, 13},  // automatic with a variable-rate format
        {-1, false, 12.6, 10, 3, 10}, // automatic otherwise duplicates
    };
    // In method 1, 12.6 against 10 is 2.6 frames behind, so the picture goes out three times and
    // syncOpts stays 10. 8.8 is 1.2 ahead, past 1.1, so it is dropped. In method 2 the same 12.6
    // goes out once with syncOpts 13, the rounded input time. Method 0 rounds 10.4 to 10.
    for (const auto& c : cases) {
        const VideoSyncDecision decision = DecideVideoSync(c.method, c.variable, c.ipts, c.opts);
        EXPECT_EQ(decision.copies, c.copies) << c.method << " " << c.ipts;
        EXPECT_EQ(decision.syncOpts, c.newOpts) << c.method << " " << c.ipts;
    }
}

TEST(Encode, EncodersTheLibrariesLackAreServedAnyway)
{
    ScratchDir dir;
    const std::string amr = dir / "speech.amr";
    // The encoder is asked for by name with AMR-NB's 8 kHz mono and the 12.2 kbit/s mode. The
    // codec, rate and channels must read back as asked and decode cleanly.
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-ar", "8000", "-ac", "1", "-ab", "12200", "-acodec",
             "libopencore_amrnb"},
            amr);
    EXPECT_EQ(StreamValue(amr, "a:0", "codec_name,sample_rate,channels"), "amr_nb,8000,1");
    EXPECT_EQ(DecodeErrors(amr), "");
    // AMR files carry no duration: count the 20 ms frames.
    const int frames = std::atoi(RunCommand("ffprobe -v error -count_packets -show_entries stream=nb_read_packets "
                                            "-of csv=p=0 " + ShellQuote(amr)).c_str());
    // Each packet is one 20 ms frame, so about 250 packets for the 5 s source.
    EXPECT_NEAR(frames * 0.02, 5.0, 0.03);

    const std::string aac = dir / "music.m4a";
    // "libfaac" must produce AAC, checked by codec name and a 5 s duration.
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-acodec", "libfaac"}, aac);
    EXPECT_EQ(StreamValue(aac, "a:0", "codec_name"), "aac");
    EXPECT_NEAR(Probe(aac).duration, 5.0, 0.03);
}

namespace {

// Samples the ffmpeg CLI decodes from a file's first audio stream, as seconds.
double DecodedSeconds(const std::string& file, int rate)
{
    // Decodes to mono 16-bit samples at rate and counts the bytes with wc -c. At two bytes per
    // sample, 96480 bytes at 8000 Hz are 6.03 s.
    const std::string bytes = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(file) + " -map 0:a:0 -ac 1 -ar " +
                                         std::to_string(rate) + " -f s16le - | wc -c");
    return std::atof(bytes.c_str()) / 2 / rate;
}

}  // namespace

TEST(Encode, AmrNbLastsTheSourcesLength)
{
    // The source lasts no whole number of 20 ms frames. The engine's encoder has no delay of its
    // own, so the output lasts the source rounded up to a whole frame. (ffprobe's duration of a
    // bare .amr file is estimated from a nominal bit rate and reads up to 3 % long: count frames.)
    const double source = DecodedSeconds(Fixture("sine603.mp3"), 8000);
    // 6.03 s is 301.5 frames of 20 ms, so each output must hold 302 frames, 6.04 s.
    ASSERT_NEAR(source, 6.03, 0.001);
    ScratchDir dir;
    // Covers both the lowest and the highest AMR-NB mode, each in a bare .amr file and in 3GP.
    for (const char* bitRate : {"4750", "12200"}) {
        for (const char* extension : {"amr", "3gp"}) {
            SCOPED_TRACE(std::string(bitRate) + " " + extension);
            const std::string output = dir / (std::string(bitRate) + "." + extension);
            Convert({"-i", Fixture("sine603.mp3"), "-ab", bitRate, "-acodec", "libopencore_amrnb"}, output);
            const int frames = std::atoi(RunCommand("ffprobe -v error -count_packets -show_entries "
                                                    "stream=nb_read_packets -of csv=p=0 " + ShellQuote(output)).c_str());
            // The output must last at least the source's length and less than one frame more: for
            // 6.03 s, exactly 302 frames.
            EXPECT_GE(frames * 0.02, source);
            EXPECT_LT(frames * 0.02, source + 0.02);
            // Every frame must decode to a full 20 ms (160 samples at 8000 Hz), with nothing
            // trimmed or added.
            EXPECT_NEAR(DecodedSeconds(output, 8000), frames * 0.02, 1e-6);
            if (std::string(extension) == "3gp") {
                // 3GP carries time stamps, so its stream duration must agree with the frame count
                // to 1 ms.
                EXPECT_NEAR(std::atof(StreamValue(output, "a:0", "duration").c_str()), frames * 0.02, 1e-3);
            }
        }
    }
}

TEST(Encode, CommonOptionListsGiveTheStreamsTheFfmpegCliGives)
{
    const struct {
        std::vector<std::string> options;
        const char* extension;
        const char* entries;  // stream entries compared exactly
        bool compareBitRate;
    } cases[] = {
        {{"-s", "176x144", "-vcodec", "mpeg4", "-an", "1"}, "avi", "width,height", false},
        {{"-r", "15", "-vcodec", "mpeg4", "-an", "1"}, "avi", "r_frame_rate,avg_frame_rate", false},
        {{"-b", "300000", "-vcodec", "mpeg4", "-an", "1"}, "avi", "codec_name", true},
        {{"-ab", "64000", "-vn", "1", "-acodec", "libmp3lame"}, "mp3", "codec_name", true},
        {{"-ar", "22050", "-vn", "1", "-acodec", "mp2"}, "mp2", "sample_rate", false},
        {{"-ac", "1", "-vn", "1", "-acodec", "ac3"}, "ac3", "channels", false},
        {{"-aspect", "16:9", "-vcodec", "mpeg4", "-an", "1"}, "avi", "display_aspect_ratio", false},
        {{"-vtag", "XVID", "-vcodec", "mpeg4", "-an", "1"}, "avi", "codec_tag_string", false},
        {{"-t", "2", "-vcodec", "mpeg4", "-acodec", "mp2"}, "avi", "codec_name", false},
        {{"-ss", "1", "-vcodec", "mpeg4", "-acodec", "mp2"}, "avi", "codec_name", false},
    };
    for (const auto& c : cases) {
        const std::string label = Joined(c.options);
        SCOPED_TRACE(label);
        ScratchDir dir;
        const std::string ours = dir / (std::string("ours.") + c.extension);
        const std::string theirs = dir / (std::string("theirs.") + c.extension);
        std::vector<std::string> arguments = {"-i", Fixture("small.mp4")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        Convert(arguments, ours);
        RunCommand("ffmpeg -nostdin -v error -y -threads 1 -i " + ShellQuote(Fixture("small.mp4")) + " " +
                   CliOptions(c.options) + ShellQuote(theirs));
        // AVI cases are compared on the first video stream, the others on the first audio stream.
        // The -t and -ss cases compare only the video codec name; the cut itself shows in the
        // durations below.
        const std::string stream = c.extension == std::string("avi") ? "v:0" : "a:0";
        EXPECT_EQ(StreamValue(ours, stream, c.entries), StreamValue(theirs, stream, c.entries));
        // One output frame: at 15 fps the two tools may end one picture apart.
        const double frame = c.options[0] == "-r" ? 1.0 / 15 : kOneFrame;
        EXPECT_NEAR(Probe(ours).duration, Probe(theirs).duration, frame + 0.001);
        if (c.compareBitRate) {
            // Bit rates from the file sizes: containers report stream rates unevenly.
            const double ourRate = std::filesystem::file_size(ours) / Probe(ours).duration;
            const double theirRate = std::filesystem::file_size(theirs) / Probe(theirs).duration;
            EXPECT_NEAR(ourRate / theirRate, 1.0, 0.15);
        }
    }
}

TEST(Encode, SampleEncodersTakeEachBufferFrameEncodersWholeFrames)
{
    ScratchDir dir;
    // Matroska keeps the packets as written (a WAV reader cuts its own).
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-acodec", "pcm_s16le"}, dir / "pcm.mkv");
    // MP2 frames hold 1152 samples, and 1152 / 44100 Hz = 0.026122 s. Every packet of this file
    // must show that length, the last included.
    Convert({"-i", Fixture("small.mp4"), "-vn", "1", "-acodec", "mp2"}, dir / "frames.mp2");
    auto packets = [](const std::string& path, const char* entry) {
        return Lines(RunCommand(std::string("ffprobe -v error -show_entries packet=") + entry + " -of csv=p=0 " +
                                ShellQuote(path)));
    };
    // The mono AAC source decodes to buffers of 1024 samples: one PCM packet of 2048 bytes each.
    const std::vector<std::string> pcm = packets(dir / "pcm.mkv", "size");
    // More than 200 packets keeps the loop from passing over almost nothing.
    ASSERT_GT(pcm.size(), 200u);
    // 1024 samples × 2 bytes × 1 channel = 2048 bytes. The last packet is left out because the
    // stream need not end on a whole buffer.
    for (size_t n = 0; n + 1 < pcm.size(); ++n)
        EXPECT_EQ(pcm[n], "2048") << n;
    // MP2 frames are 1152 samples long, the last one padded.
    for (const std::string& duration : packets(dir / "frames.mp2", "duration_time"))
        EXPECT_EQ(duration, "0.026122");
}

TEST(Encode, CutKeepsFromItsStartToItsLengthInEveryStream)
{
    // Key frames every 2 s, so that most starts lie between them; the transport stream has
    // B-frames and starts at 1.4 s.
    ScratchDir dir;
    // Both sources come from test generators: 8 s of 25 fps pictures and a 440 Hz tone. -g 50 with
    // -keyint_min 50 and no scene-cut key frames puts a key frame at every 50th picture, 2 s
    // apart.
    const std::string mp4 = dir / "gop.mp4", ts = dir / "gop.ts";
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=8 -f lavfi -i "
               "sine=frequency=440:duration=8 -c:v libx264 -preset ultrafast -g 50 -keyint_min 50 -sc_threshold 0 "
               "-c:a aac " + ShellQuote(mp4));
    // Same content as MPEG-TS with up to three B-frames and MP2 audio, so its decode order differs
    // from its display order.
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=8 -f lavfi -i "
               "sine=frequency=440:duration=8 -c:v libx264 -preset veryfast -bf 3 -g 50 -keyint_min 50 "
               "-sc_threshold 0 -c:a mp2 -f mpegts " + ShellQuote(ts));
    const struct {
        std::string source;
        double start, length;
        std::string output;
        std::vector<std::string> codecs;
    } cases[] = {
        {mp4, 5, 2, "cut.mkv", {"-vcodec", "mpeg4", "-acodec", "libmp3lame"}},
        {mp4, 0, 2, "cut.mp4", {"-vcodec", "libx264", "-acodec", "aac"}},
        {mp4, 7.2, 0.8, "cut.mp4", {"-vcodec", "libx264", "-acodec", "aac"}},
        {ts, 3, 2, "cut.mp4", {"-vcodec", "libx264", "-acodec", "aac"}},
        {ts, 5, 2, "cut.mp3", {"-vn", "1", "-acodec", "libmp3lame"}},
        {Fixture("phone_rot90.mp4"), 1, 0.8, "cut.mp4", {"-vcodec", "libx264", "-acodec", "aac"}},
    };
    // Within a picture and a sound frame; a stream's start may keep its encoder's delay.
    constexpr double kLengthTolerance = kOneFrame + 0.06, kStartTolerance = 0.06;
    // kLengthTolerance is 0.04 + 0.06 = 0.1 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " from " + std::to_string(c.start) + " to " + c.output);
        const std::string output = dir / c.output;
        std::vector<std::string> arguments;
        // -ss goes before -i so that it applies to the input as it opens; a zero start adds no
        // option.
        if (c.start > 0)
            arguments = {"-ss", std::to_string(c.start)};
        // -t is the length of the cut, not its end: start 7.2 with length 0.8 ends at the source's
        // end, 8 s.
        arguments.insert(arguments.end(), {"-i", c.source, "-t", std::to_string(c.length)});
        arguments.insert(arguments.end(), c.codecs.begin(), c.codecs.end());
        Convert(arguments, output);

        EXPECT_NEAR(Probe(output).duration, c.length, kLengthTolerance);
        // Each stream's start_time line must lie within 0.06 s of 0, so no stream of the cut
        // begins early or late.
        for (const std::string& startTime : Lines(RunCommand("ffprobe -v error -show_entries stream=start_time -of "
                                                             "csv=p=0 " + ShellQuote(output))))
            EXPECT_NEAR(std::atof(startTime.c_str()), 0.0, kStartTolerance);
        // Audio-only outputs have no pictures to count or compare.
        if (c.codecs.front() == "-vn")
            continue;
        // The entry string carries "-count_frames" into the ffprobe command after the entry list,
        // so nb_read_frames is the decoded count rather than a header value.
        const int pictures = std::atoi(StreamValue(output, "v:0", "nb_read_frames -count_frames").c_str());
        // The output should hold length × 25 pictures, give or take one: 50 for 2 s, 20 for 0.8 s.
        EXPECT_NEAR(pictures, c.length * 25, 1);
        // Above 35 dB, the first output picture is the one at the requested start, not the key
        // frame before it.
        EXPECT_GT(FirstPicturePsnr(output, c.source, c.start), 35.0);
    }
}
