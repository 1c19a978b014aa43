// The probe's rules and failures: stream lines of hand-made containers, error reports, sizes.
#include "support/LogCapture.h"
#include "ProbeTestText.h"
#include "support/TestMedia.h"

#include "media/AVProbe.h"
#include "media/AVPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

using namespace vantrel;
using vantrel::test::Fixture;
using vantrel::test::LogCapture;

namespace {

std::vector<std::string> Lines(const std::string& text) { return test::SplitLines(text); }

// A container with one 320x240 H.264 video stream, as a demuxer of `formatName` would describe it.
AVFormatContextPtr VideoContext(const char* formatName)
{
    // The context has no I/O and no file behind it. Only its input format and single stream are
    // filled in, which is enough for the information text and stream queries.
    AVFormatContextPtr context(avformat_alloc_context());
    context->iformat = av_find_input_format(formatName);
    AVStream* stream = avformat_new_stream(context.get(), nullptr);
    // The id appears as "[0x100]" after the stream number for mpegts but not for matroska, as the
    // first two rule cases show.
    stream->id = 0x100;
    // 90000 ticks per second print as "1/90000" and as "90k tbn".
    stream->time_base = {1, 90000};
    AVCodecParameters* codec = stream->codecpar;
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = AV_CODEC_ID_H264;
    codec->format = AV_PIX_FMT_YUV420P;
    codec->width = 320;
    codec->height = 240;
    // With a 1:1 pixel ratio the display ratio is 320:240 = 4:3, and no PAR part is printed. A 4:3
    // pixel ratio gives 320·4 : 240·3 = 1280:720 = 16:9.
    codec->sample_aspect_ratio = {1, 1};
    return context;
}

// The stream's line and its metadata lines from the probe's information text.
std::vector<std::string> StreamLines(AVFormatContext* context)
{
    TAVProbe probe;
    probe.AttachContext(context);
    std::vector<std::string> lines = Lines(probe.InfoText());
    // Drops the format's header lines so only the stream's line and what follows it remain. With
    // no "Stream #" line the result is empty.
    while (!lines.empty() && lines.front().rfind("Stream #", 0) != 0)
        lines.erase(lines.begin());
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(AVProbe, StreamLineRules)
{
    LogCapture log;
    // Each case edits the stream first. Every present part must then occur, and no absent part may
    // occur, in the joined stream and metadata lines. A 2/50 time base prints reduced as 1/25 and
    // as "25 tbn". With no frame rates set, neither fps nor tbr is printed.
    const struct {
        const char* what;
        const char* format;
        std::function<void(AVStream*)> setUp;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"90 kHz time base", "mpegts", [](AVStream*) {}, {"Stream #0[0x100], 1/90000: Video: h264", ", 90k tbn"}, {"fps", "tbr"}},
        {"reduced time base", "matroska", [](AVStream* s) { s->time_base = {2, 50}; },
         {"Stream #0, 1/25: ", ", 25 tbn"}, {"[0x"}},
        {"NTSC and PAL rates", "mpegts",
         [](AVStream* s) {
             // 30000/1001 prints as 29.97 fps, and 25/1 prints as 25 tbr.
             s->avg_frame_rate = {30000, 1001};
             s->r_frame_rate = {25, 1};
         },
         {", 29.97 fps, 25 tbr, 90k tbn"}, {}},
        {"language only", "mpegts", [](AVStream* s) { av_dict_set(&s->metadata, "language", "eng", 0); },
         {"Stream #0[0x100](eng), 1/90000"}, {"Metadata:"}},
        {"metadata names", "mpegts",
         [](AVStream* s) {
             // The language goes into the stream line as "(eng)" and is left out of the Metadata
             // block. TIT2 is listed as "title". Each name is padded to 16 columns before the
             // colon.
             av_dict_set(&s->metadata, "language", "eng", 0);
             av_dict_set(&s->metadata, "TIT2", "Title", 0);
             av_dict_set(&s->metadata, "Custom", "x", 0);
         },
         {"  Metadata:", "    title           : Title", "    Custom          : x"}, {"language        :"}},
        {"own sample aspect ratio", "mpegts", [](AVStream* s) { s->sample_aspect_ratio = {4, 3}; },
         {", PAR 4:3 DAR 16:9"}, {}},
        {"same sample aspect ratio", "mpegts", [](AVStream* s) { s->sample_aspect_ratio = {1, 1}; }, {}, {"PAR"}},
        {"times", "mpegts",
         [](AVStream* s) {
             // In 1/90000 ticks, 126000 is 1.4 s, printed with six decimals, and 450000 is 5 s,
             // printed as 00:00:05.000. The next case's -45000 is -0.5 s, and with no duration set
             // the duration reads N/A.
             s->start_time = 126000;
             s->duration = 450000;
         },
         {", StartTime: 1.400000, Duration: 00:00:05.000"}, {}},
        {"negative start", "mpegts", [](AVStream* s) { s->start_time = -45000; }, {", StartTime: -0.500000, Duration: N/A"}, {}},
        {"no time base", "mpegts",
         [](AVStream* s) {
             // A 0/0 time base prints as is and drops the tbn part. It also turns the start time
             // into 0.000000 instead of dividing by zero.
             s->time_base = {0, 0};
             s->start_time = 3;
         },
         {", 0/0: ", ", StartTime: 0.000000"}, {"tbn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AVFormatContextPtr context = VideoContext(c.format);
        // The context holds exactly one stream, so index 0 is the one VideoContext made.
        c.setUp(context->streams[0]);
        const std::vector<std::string> lines = StreamLines(context.get());
        ASSERT_FALSE(lines.empty());
        std::string all;
        // Joined with newlines so that the two-space "  Metadata:" indent and each metadata line
        // are matched whole.
        for (const std::string& line : lines)
            all += line + "\n";
        for (const std::string& part : c.present)
            EXPECT_TRUE(Contains(all, part)) << part << " in\n" << all;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Contains(all, part)) << part << " in\n" << all;
    }
}

TEST(AVProbe, AttachedContextsAreDescribedButNeverClosed)
{
    LogCapture log;
    AVFormatContextPtr context = VideoContext("mpegts");
    av_dict_set(&context->streams[0]->metadata, "language", "eng", 0);
    {
        TAVProbe probe;
        probe.AttachContext(context.get());
        // An attached context belongs to the caller, and the probe only reads it.
        EXPECT_FALSE(probe.OwnsContext());
        EXPECT_EQ(probe.VideoStreamCount(), 1);
        EXPECT_EQ(probe.DefaultStream(), 0);
        TVideoStreamInfo video;
        // Index -1 lets the probe pick the stream, here the only one. Its language and its 4:3
        // display ratio come back.
        probe.GetVideoStreamInfo(-1, video);
        EXPECT_EQ(video.Language, "eng");
        EXPECT_FLOAT_EQ(video.DisplayAspectRatio, 4.0f / 3.0f);
        // A time base without a denominator converts to microseconds as 0/1, without dividing by 0.
        context->streams[0]->time_base = {0, 0};
        context->streams[0]->duration = 10;
        probe.GetVideoStreamInfo(0, video);
        EXPECT_EQ(video.Duration, 10);
        EXPECT_EQ(video.DurationUS, 0);
        // Close forgets the context without freeing it. It is attached again so the probe's
        // destructor also meets an attached context.
        probe.Close();
        EXPECT_EQ(probe.FormatContext(), nullptr);
        probe.AttachContext(context.get());
    }
    // Still ours: the probe neither closed nor changed it.
    EXPECT_EQ(context->nb_streams, 1u);
    EXPECT_EQ(context->streams[0]->time_base.den, 0);
}

TEST(AVProbe, MissingFileIsReportedWithItsNameAndLogged)
{
    LogCapture log;
    TAVProbe probe;
    const std::string path = Fixture("no such file.mp4");
    // The error text checked next is the path, then ": ", then the system's text, and that same
    // text is logged once at error level.
    EXPECT_FALSE(probe.LoadFile(path));
    EXPECT_EQ(probe.LastErrorText(), path + ": No such file or directory");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, llError);
    EXPECT_EQ(lines[0].text, probe.LastErrorText());
    EXPECT_EQ(probe.FormatContext(), nullptr);
    // With nothing open, size and stream count read -1 rather than 0.
    EXPECT_EQ(probe.FileSize(), -1);
    EXPECT_EQ(probe.StreamCount(), -1);
}

TEST(AVProbe, ForcedFormatIsUsedAndUnknownOnesAreRejectedQuietly)
{
    LogCapture log;
    TAVProbe probe;
    // The second argument forces the demuxer by name. The probe keeps that name and, having opened
    // the file itself, owns the context.
    ASSERT_TRUE(probe.LoadFile(Fixture("mpeg2.vob"), "mpeg")) << probe.LastErrorText();
    EXPECT_EQ(probe.ForcedFormat(), "mpeg");
    EXPECT_EQ(probe.FormatName(), "mpeg");
    EXPECT_TRUE(probe.OwnsContext());

    // An unknown forced name fails with the probe's own text rather than a file error. The context
    // loaded above is gone, the forced name is cleared, and nothing is logged.
    EXPECT_FALSE(probe.LoadFile(Fixture("small.mp4"), "nosuchformat"));
    EXPECT_EQ(probe.LastErrorText(), "Unknown input format: nosuchformat");
    EXPECT_EQ(probe.FormatContext(), nullptr);
    EXPECT_EQ(probe.ForcedFormat(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AVProbe, StreamQueriesReportAndLeaveTheRecordEmpty)
{
    LogCapture log;
    TAVProbe probe;
    const TAudioStreamInfo emptyAudio;
    const TVideoStreamInfo emptyVideo;
    const auto same = [](const TStreamInfoCommon& a, const TStreamInfoCommon& b) {
        return a.Language == b.Language && a.CodecName == b.CodecName && a.StartTime == b.StartTime &&
               a.StartTimeUS == b.StartTimeUS && a.Duration == b.Duration && a.DurationUS == b.DurationUS &&
               a.BitRate == b.BitRate;
    };
    const struct {
        const char* file;
        bool audio;
        int index;
        const char* error;
    } cases[] = {
        {"video_only.mp4", true, -1, "no audio stream."},
        {"audio_only.m4a", false, -1, "no video stream."},
        {"multi.mkv", false, 5, "stream index #5 is invalid."},
        {"multi.mkv", false, 1, "stream #1 is not video stream."},
        {"multi.mkv", true, 3, "stream #3 is not audio stream."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case loads its file anew. The log count is taken after loading, so only the failing
        // query's line is counted.
        ASSERT_TRUE(probe.LoadFile(Fixture(c.file)));
        const size_t logged = log.Lines().size();
        if (c.audio) {
            TAudioStreamInfo audio;
            // Seeded with a value other than the default, so the checks below prove the query
            // resets the record to -1.
            audio.SampleRate = 1;
            probe.GetAudioStreamInfo(c.index, audio);
            EXPECT_TRUE(same(audio, emptyAudio));
            EXPECT_EQ(audio.Channels, -1);
            EXPECT_EQ(audio.SampleRate, -1);
            EXPECT_EQ(audio.SampleFormat, -1);
        } else {
            TVideoStreamInfo video;
            video.Width = 1;
            probe.GetVideoStreamInfo(c.index, video);
            EXPECT_TRUE(same(video, emptyVideo));
            EXPECT_EQ(video.Width, -1);
            EXPECT_EQ(video.Height, -1);
            EXPECT_EQ(video.DisplayAspectRatio, -1.0f);
            EXPECT_EQ(video.FrameRateNum, -1);
        }
        // Query errors carry no file name in front, unlike load errors.
        EXPECT_EQ(probe.LastErrorText(), c.error);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), logged + 1);
        EXPECT_EQ(lines.back().text, c.error);
        EXPECT_EQ(lines.back().level, llError);
    }
}

TEST(AVProbe, WithoutAFileEverythingIsEmptyAndReported)
{
    LogCapture log(llWarning);
    TAVProbe probe;
    // Before any load, these calls report "file not loaded." and reset the record to its defaults,
    // with Duration back at -1.
    EXPECT_EQ(probe.InfoText(), "");
    TFileStreamInfo file;
    file.Duration = 5;
    probe.GetFileStreamInfo(file);
    EXPECT_EQ(file.Duration, -1);
    EXPECT_EQ(file.Title, "");
    EXPECT_EQ(probe.FileName(), "");
    EXPECT_EQ(probe.LastErrorText(), "file not loaded.");
    const auto lines = log.Lines();
    // The calls above leave three lines at warning or above, the first of them a warning.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, llWarning);
    EXPECT_EQ(probe.DefaultStream(), -1);
    EXPECT_EQ(probe.DefaultStartTime(), 0);
}

TEST(AVProbe, CountsFirstStreamsAndDefaults)
{
    LogCapture log;
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(Fixture("multi.mkv")));
    // multi.mkv holds video at index 0, audio at 1 and 2 and a subtitle at 3, with no programs.
    // Each First… call returns the lowest index of its kind.
    EXPECT_EQ(probe.StreamCount(), 4);
    EXPECT_EQ(probe.ProgramCount(), 0);
    EXPECT_EQ(probe.VideoStreamCount(), 1);
    EXPECT_EQ(probe.AudioStreamCount(), 2);
    EXPECT_EQ(probe.SubtitleStreamCount(), 1);
    EXPECT_EQ(probe.FirstVideoStream(), 0);
    EXPECT_EQ(probe.FirstAudioStream(), 1);
    EXPECT_EQ(probe.FirstSubtitleStream(), 3);
    EXPECT_EQ(probe.DefaultStream(), 0);
    // The default start time is that of the default stream, here stream 0.
    EXPECT_EQ(probe.DefaultStartTime(), probe.FormatContext()->streams[0]->start_time);
    struct stat status {};
    ASSERT_EQ(stat(Fixture("multi.mkv").c_str(), &status), 0);
    EXPECT_EQ(probe.FileSize(), status.st_size);

    TAudioStreamInfo audio;
    probe.GetAudioStreamInfo(2, audio);
    // Only the start of the codec name is checked, since more text may follow it.
    EXPECT_EQ(audio.CodecName.rfind("vorbis", 0), 0u) << audio.CodecName;
    EXPECT_EQ(audio.SampleRate, 44100);

    ASSERT_TRUE(probe.LoadFile(Fixture("tags.mp3")));
    EXPECT_EQ(probe.DefaultStream(), 0);
    TFileStreamInfo file;
    probe.GetFileStreamInfo(file);
    EXPECT_EQ(file.Title, "Test Title");
    EXPECT_EQ(file.Author, "");  // the tag is "artist"; only "author" is read
    EXPECT_EQ(file.StartTime, 25057);
    EXPECT_EQ(file.Duration, 5041633);
}

TEST(AVProbe, ProgramsListTheirStreamsFirst)
{
    LogCapture log;
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(Fixture("twoprog.ts")));
    std::vector<std::string> heads;
    // Keeps only program and stream heads, cut at the first comma, so the order shows each program
    // followed by its own streams.
    for (const std::string& line : Lines(probe.InfoText()))
        if (line.rfind("Program ", 0) == 0 || line.rfind("Stream #", 0) == 0)
            heads.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(heads, (std::vector<std::string>{"Program 1 FFmpeg@first", "Stream #0[0x100]", "Stream #1[0x101]",
                                                "Program 2 FFmpeg@second", "Stream #2[0x102]", "Stream #3[0x103]"}));
}

// Raw PCM sized to the byte, so that the size line is known exactly.
TEST(AVProbe, FileSizeLine)
{
    LogCapture log;
    const struct {
        size_t bytes;
        const char* line;
    } cases[] = {{1536, "File Size: 1.50 KB"}, {1024, "File Size: 1024 Byte"}};
    for (const auto& c : cases) {
        // s16le is headerless raw audio, so the size shown is exactly the bytes written. 1536 is
        // 1.5 × 1024 and prints as 1.50 KB, while exactly 1024 stays in bytes.
        const std::string path = testing::TempDir() + "/size_" + std::to_string(c.bytes) + ".raw";
        std::ofstream(path, std::ios::binary) << std::string(c.bytes, '\0');
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(path, "s16le")) << probe.LastErrorText();
        const auto lines = Lines(probe.InfoText());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
        std::remove(path.c_str());
    }
}

namespace {

// Feeds the demuxer from a stdio file. When nothing is read it returns AVERROR_EOF rather than 0,
// so the demuxer sees the end of the input.
int ReadFromFile(void* file, uint8_t* buffer, int size)
{
    const size_t read = std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(file));
    return read == 0 ? AVERROR_EOF : static_cast<int>(read);
}

}  // namespace

// A byte stream that cannot seek does not know its size; the probe asks the file system.
TEST(AVProbe, SizeComesFromTheFileSystemWhenTheContainerHasNone)
{
    LogCapture log;
    const std::string path = Fixture("mpeg2.mpg");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    ASSERT_TRUE(file);
    constexpr int kBufferSize = 4096;
    // Write flag 0 and no seek callback make the I/O read-only and unseekable, so avio_size below
    // is negative. The buffer comes from av_malloc, as avio_alloc_context expects. It is declared
    // after the file and before the context, so it is destroyed after the context and before the
    // file is closed.
    AVIOContextPtr io(avio_alloc_context(static_cast<uint8_t*>(av_malloc(kBufferSize)), kBufferSize, 0,
                                         file.get(), ReadFromFile, nullptr, nullptr));
    AVFormatContext* opened = avformat_alloc_context();
    opened->pb = io.get();
    // With pb set beforehand, the library reads through the callback instead of opening the path,
    // yet the path still becomes the context's file name.
    ASSERT_EQ(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), 0);
    AVInputContextPtr context(opened);
    ASSERT_GE(avformat_find_stream_info(context.get(), nullptr), 0);
    ASSERT_LT(avio_size(context->pb), 0);

    TAVProbe probe;
    probe.AttachContext(context.get());
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The container gives no size, so the probe asks the file system for the named file's size and
    // matches stat.
    EXPECT_EQ(probe.FileSize(), status.st_size);
    EXPECT_EQ(probe.FileName(), path);
}

TEST(AVProbe, RefusesToWorkWithoutItsLibraries)
{
    TAVProbe probe;
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    // With LibAVFormat alone unloaded, each probe entry point throws at once, even AttachContext
    // with a null context.
    FFLoader().UnloadMediaLibrary(mlAVFormat);
    try {
        probe.LoadFile(Fixture("small.mp4"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "LibAVFormat not loaded.");
    }
    EXPECT_THROW(probe.AttachContext(nullptr), std::runtime_error);
    // Reloading restores the set for the tests that run after this one.
    ASSERT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
}
