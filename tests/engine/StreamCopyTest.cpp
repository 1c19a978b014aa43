// Stream copy end to end, judged by ffprobe on the outputs.
#include "JobTestSupport.h"
#include "support/TestMedia.h"

#include <cstdlib>
#include <filesystem>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// One frame at 25 fps is 0.04 s, the tolerance used for durations and start times throughout.
constexpr double kOneFrame = 1.0 / 25;

// A source fixture paired with the extension of the output file name.
struct CopyCase {
    const char* fixture;
    const char* extension;
};

// Keeps the stream order, so comparing two results checks the order of the streams as well as
// their kinds and codecs.
std::vector<std::pair<std::string, std::string>> StreamKinds(const ProbedFile& file)
{
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const ProbedStream& stream : file.streams)
        kinds.emplace_back(stream.type, stream.codec);
    return kinds;
}

}  // namespace

// Each copy has to keep the source's streams in the same order, keep its duration to within one
// frame, and decode without errors. OpenOutput returns a positive count on success.
TEST(StreamCopy, EveryFixtureKindKeepsItsStreamsAndDuration)
{
    const CopyCase cases[] = {
        {"avchd.mts", "mkv"},  {"avchd.mts", "mp4"},      {"avchd.mts", "ts"},     {"small.mp4", "mkv"},
        {"mpeg4.avi", "mkv"},  {"mpeg2.mpg", "mkv"},      {"mpeg2.vob", "mkv"},    {"tags.mp3", "mkv"},
        {"mono22050.wav", "mkv"}, {"video_only.mp4", "mkv"}, {"audio_only.m4a", "mkv"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " -> " + c.extension);
        ScratchDir dir;
        const std::string output = dir / (std::string("out.") + c.extension);
        auto job = MakeJob();
        ASSERT_TRUE(job->OpenInput(Fixture(c.fixture))) << job->LastError();
        CopyAll(*job);
        ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
        // Completed() is checked right after Start(false) returns, so this test expects the whole
        // job to have run before that point.
        job->Start(false);
        EXPECT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
        EXPECT_TRUE(job->Completed());

        const ProbedFile source = Probe(Fixture(c.fixture));
        const ProbedFile result = Probe(output);
        ASSERT_TRUE(result.readable);
        // Codec names must match, which shows that stream copy kept every stream's codec
        // unchanged.
        EXPECT_EQ(StreamKinds(result), StreamKinds(source));
        EXPECT_NEAR(result.duration, source.duration, kOneFrame);
        EXPECT_EQ(DecodeErrors(output), "");
    }
}

// The streams are mapped out of their file order, and the expected list follows that map order.
// The output stream count has to equal the number of maps, with nothing doubled or lost.
TEST(StreamCopy, AllStreamsOfAFileWithTwoAudioTracksAndSubtitles)
{
    ScratchDir dir;
    const std::string output = dir / "out.mkv";
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("multi.mkv")));
    for (const char* map : {"0.0", "0.1", "0.3", "0.2"})
        job->SetOption("map", map);
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
    // These are set after OpenOutput, so they act on the output that is already open; newaudio
    // takes an empty value.
    job->SetOption("acodec", "copy");
    job->SetOption("newaudio", "");
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();

    const ProbedFile result = Probe(output);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"video", "h264"}, {"audio", "aac"}, {"subtitle", "subrip"}, {"audio", "vorbis"}};
    EXPECT_EQ(StreamKinds(result), expected);
    EXPECT_NEAR(result.duration, Probe(Fixture("multi.mkv")).duration, kOneFrame);
}

// "ss" set before OpenInput acts on the input, and "t" set after it acts on the output; the
// beforeInput flag picks which call comes first. Every cut must start within 0.1 s of zero.
TEST(StreamCopy, RecordingTimeAndStartTimeKeepWhatLiesBetween)
{
    // A copy lasts what the ffmpeg CLI's copy lasts; one that starts later leaves out what lies
    // before its start in every stream (the ffmpeg CLI keeps the sound from where its seek lands).
    const double sourceLength = Probe(Fixture("avchd.mts")).duration;
    const struct {
        const char* option;
        const char* value;
        bool beforeInput;
    } cases[] = {{"t", "2", false}, {"ss", "1", true}, {"ss", "2.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        ScratchDir dir;
        const std::string output = dir / "cut.mkv";
        auto job = MakeJob();
        if (c.beforeInput)
            job->SetOption(c.option, c.value);
        ASSERT_TRUE(job->OpenInput(Fixture("avchd.mts")));
        if (!c.beforeInput)
            job->SetOption(c.option, c.value);
        CopyAll(*job);
        ASSERT_GT(job->OpenOutput(output, false), 0);
        job->Start(false);
        ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();

        const ProbedFile result = Probe(output);
        if (c.beforeInput) {
            // The expected length is the source length minus the offset: for ss 2.5 it is the full
            // length less 2.5 s, give or take one frame.
            EXPECT_NEAR(result.duration, sourceLength - std::atof(c.value), kOneFrame);
        } else {
            const std::string reference = dir / "reference.mkv";
            // The reference is cut by the ffmpeg CLI with the same option and "-c copy"; the
            // command's exit status is not checked here.
            RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(Fixture("avchd.mts")) + " -" + c.option + " " +
                       c.value + " -c copy " + ShellQuote(reference));
            EXPECT_NEAR(result.duration, Probe(reference).duration, kOneFrame);
        }
        EXPECT_LT(result.startTime, 0.1);
    }
}

// Two 5 s inputs opened with join set to true: OpenOutput returns 2 and TotalDuration reports
// 10000000, which is 10 s in FFmpeg's microsecond AV_TIME_BASE. While joining, a second output is
// refused with -1.
TEST(StreamCopy, JoinedInputsContinueWithoutGoingBack)
{
    ScratchDir dir;
    const std::string output = dir / "joined.mkv";
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    ASSERT_TRUE(job->OpenInput(Fixture("small.mp4")));
    CopyAll(*job);
    EXPECT_EQ(job->OpenOutput(output, true), 2);
    EXPECT_TRUE(job->JoinMode());
    EXPECT_EQ(job->TotalDuration(), 10000000);
    EXPECT_EQ(job->OpenOutput(dir / "second.mkv", false), -1);
    EXPECT_EQ(job->LastError(), "Cannot join more than one output file.");
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();

    EXPECT_NEAR(Probe(output).duration, 10.0, 2 * kOneFrame);
    for (const char* stream : {"v:0", "a:0"}) {
        SCOPED_TRACE(stream);
        const std::vector<ProbedPacket> packets = ProbePackets(output, stream);
        ASSERT_GT(packets.size(), 100u);
        // dts may not go backwards anywhere, including the seam between the two inputs.
        for (size_t n = 1; n < packets.size(); ++n)
            ASSERT_GE(packets[n].dts, packets[n - 1].dts) << "packet " << n;
        // A last pts beyond 9.8 s shows the second input was placed after the first instead of
        // over it.
        EXPECT_GT(packets.back().pts, 9.8);
    }
}

TEST(StreamCopy, TransportStreamWithATimestampJumpPlaysContinuously)
{
    ScratchDir dir;
    const std::string output = dir / "jump.mkv";
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("jump.ts")));
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(output, false), 0);
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    // Two 2 s halves; the 20 s gap between them is taken out.
    EXPECT_NEAR(Probe(output).duration, 4.0, 2 * kOneFrame);
    // No step between neighbouring video dts values may reach 0.5 s, which rules out a trace of
    // the 20 s gap.
    const std::vector<ProbedPacket> packets = ProbePackets(output, "v:0");
    for (size_t n = 1; n < packets.size(); ++n)
        ASSERT_LT(packets[n].dts - packets[n - 1].dts, 0.5) << "packet " << n;
}

// The input and output paths both contain Chinese characters, blanks and both kinds of quotes.
TEST(StreamCopy, FileNamesWithChineseCharactersBlanksAndQuotes)
{
    ScratchDir dir;
    const std::string output = dir / "输出 \"文件\" 'x'.mkv";
    auto job = MakeJob();
    ASSERT_TRUE(job->OpenInput(Fixture("测试 视频 \"引号\" 'q'.mp4"))) << job->LastError();
    CopyAll(*job);
    ASSERT_GT(job->OpenOutput(output, false), 0) << job->LastError();
    job->Start(false);
    ASSERT_FALSE(job->ErrorFlag()) << job->ErrorMessage();
    EXPECT_NEAR(Probe(output).duration, 5.0, kOneFrame);
}
