// Codec threads: the same conversions with one thread per codec and with the libraries' automatic
// count give the same streams, picture sizes, frame counts and durations, and decode cleanly.
#include "JobTestSupport.h"
#include "support/TestMedia.h"

#include <cmath>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct Converted {
    ProbedFile file;
    std::string videoSize;    // "width,height" of the first video stream, empty without one
    std::string packetCounts; // packets per stream, in stream order
    std::string decodeErrors;
};

// The packet count of every stream, by ffprobe.
std::string PacketCounts(const std::string& path)
{
    return RunCommand("ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 " +
                      ShellQuote(path) + " 2>/dev/null");
}

Converted ConvertWithThreads(const std::string& source, const std::vector<std::string>& options,
                             const std::string& output, int threads)
{
    auto job = MakeJob();
    EXPECT_TRUE(job->OpenInput(source)) << job->LastError();
    for (size_t n = 0; n < options.size(); n += 2)
        job->SetOption(options[n], n + 1 < options.size() ? options[n + 1] : "");
    EXPECT_GT(job->OpenOutput(output, false), 0) << job->LastError();
    job->SetCodecThreadCount(threads);
    job->Start(false);
    EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    Converted converted;
    converted.file = Probe(output);
    converted.videoSize = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of "
                                     "csv=p=0 " + ShellQuote(output) + " 2>/dev/null");
    converted.packetCounts = PacketCounts(output);
    converted.decodeErrors = DecodeErrors(output);
    return converted;
}

}  // namespace

// The options of four catalogue formats at their defaults: 501 (AVCHD to H.264 and AC-3 in MP4),
// 504 (DivX 5 and MP3 in AVI), 516 (PAL DVD in MPEG-PS) and 536 (MP3 only), from a 1080i
// camcorder stream.
TEST(CodecThreads, FormatsGiveTheSameStreamsAtOneAndAtAutomaticThreads)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* extension;
    } formats[] = {
        {"501", {"vcodec", "libx264", "b", "1200k", "s", "1280x720", "r", "30", "aspect", "4:3", "acodec", "ac3",
                 "ab", "128k", "ar", "44100", "ac", "2"}, "mp4"},
        {"504", {"vcodec", "mpeg4", "vtag", "DX50", "b", "816k", "r", "25", "aspect", "4:3", "acodec", "libmp3lame",
                 "ab", "128k", "ar", "44100", "ac", "2"}, "avi"},
        {"516", {"target", "pal-dvd", "s", "720x480", "r", "29.97", "b", "816k", "aspect", "4:3", "acodec",
                 "libmp3lame", "ab", "128k", "ar", "44100", "ac", "2"}, "mpg"},
        {"536", {"vn", "1", "acodec", "libmp3lame", "ab", "128k", "ar", "48000", "ac", "2"}, "mp3"},
    };
    const std::string source = Fixture("avchd2s.mts");
    for (const auto& format : formats) {
        SCOPED_TRACE(std::string("format ") + format.name);
        ScratchDir dir;
        const std::string ext = format.extension;
        const Converted one = ConvertWithThreads(source, format.options, dir / ("one." + ext), 1);
        const Converted automatic = ConvertWithThreads(source, format.options, dir / ("auto." + ext), 0);
        for (const Converted* c : {&one, &automatic}) {
            ASSERT_TRUE(c->file.readable);
            EXPECT_EQ(c->decodeErrors, "");
            EXPECT_NE(c->packetCounts, "");
        }
        ASSERT_EQ(one.file.streams.size(), automatic.file.streams.size());
        for (size_t s = 0; s < one.file.streams.size(); ++s) {
            EXPECT_EQ(one.file.streams[s].type, automatic.file.streams[s].type) << "stream " << s;
            EXPECT_EQ(one.file.streams[s].codec, automatic.file.streams[s].codec) << "stream " << s;
        }
        EXPECT_EQ(one.videoSize, automatic.videoSize);
        EXPECT_EQ(one.packetCounts, automatic.packetCounts);
        EXPECT_NEAR(one.file.duration, automatic.file.duration, 0.001);
        EXPECT_NEAR(one.file.duration, 2.0, 0.1);
    }
}

// The same thread count twice gives the same pictures: the slice threads of the MPEG-4 family's
// encoders cost no reproducibility. Between one thread and several the slices differ, so those
// outputs are not compared picture for picture.
TEST(CodecThreads, AThreadCountEncodesTheSamePicturesEveryTime)
{
    const struct {
        const char* encoder;
        int threads;
    } cases[] = {{"mpeg4", 0}, {"mpeg4", 1}, {"mpeg2video", 0}, {"mpeg2video", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + ", threads " + std::to_string(c.threads));
        ScratchDir dir;
        std::string pictures[2];
        for (int run = 0; run < 2; ++run) {
            const std::string output = dir / ("run" + std::to_string(run) + ".mkv");
            ConvertWithThreads(Fixture("small.mp4"), {"vcodec", c.encoder, "b", "400k", "an", "1"}, output, c.threads);
            pictures[run] = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) +
                                       " -map 0:v -f framemd5 - 2>&1 | grep -v '^#' | md5sum");
        }
        EXPECT_NE(pictures[0].substr(0, 32), "d41d8cd98f00b204e9800998ecf8427e") << "no pictures";
        EXPECT_EQ(pictures[0], pictures[1]);
    }
}
