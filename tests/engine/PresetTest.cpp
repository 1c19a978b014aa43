// Presets: lookup, preset files and their messages, and every built-in preset encoding with libx264.
#include "OptionTestSupport.h"

#include "engine/Presets.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A preset file in a scratch folder of its own.
class PresetFile {
public:
    // m_path is built from m_dir, so this works only because m_dir is declared above m_path and is
    // therefore constructed first; reordering the two fields would read an unconstructed
    // ScratchDir. Binary mode writes the text byte for byte, so the "\r\n" and lone "\r" line ends
    // used by the PresetFiles test reach the file unchanged.
    explicit PresetFile(const std::string& text) : m_path(m_dir / "preset.ffpreset")
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any caller reads Path().
        std::ofstream(m_path, std::ios::binary) << text;
    }
    const std::string& Path() const { return m_path; }

private:
    // The folder lives exactly as long as the PresetFile, so each loop iteration that builds one
    // gets a fresh folder and a different path.
    ScratchDir m_dir;
    std::string m_path;
};

// Splits the text at '\n' and each line at its first '=', so a value may itself contain '='; for
// example "flags2=-dct8x8" gives {"flags2", "-dct8x8"}. A line without '=' or a repeated key is
// reported as a non-fatal test failure and the loop carries on; empty text gives an empty map.
std::map<std::string, std::string> PresetKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        EXPECT_TRUE(keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second) << "twice: " << line;
    }
    return keys;
}

// openResult stays -1 until avcodec_open2 runs; when opening fails the function returns at once,
// so packets and decodedFrames stay 0 and x264Settings stays empty.
struct EncodeResult {
    int openResult = -1;
    int packets = 0;
    int decodedFrames = 0;
    std::string x264Settings;  // the settings text libx264 writes into its first SEI
};

// Opens libx264 for 64x64 yuv420p at 25 fps with the job's options, encodes ten frames, and decodes
// the packets again with the H.264 decoder.
EncodeResult EncodeWithJobOptions(const TCustomFFmpeg& job)
{
    EncodeResult result;
    // The whole test depends on the linked FFmpeg offering an encoder named libx264.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContextPtr encoder(avcodec_alloc_context3(codec));
    // The job's options go in first, so the fixed size, pixel format, rates and thread count set
    // below override anything the preset put there.
    job.ApplyGenericCodecOptions(encoder.get(), AVMEDIA_TYPE_VIDEO, true);
    encoder->width = 64;
    encoder->height = 64;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, 25};
    encoder->framerate = {25, 1};
    encoder->thread_count = 1;
    result.openResult = avcodec_open2(encoder.get(), codec, nullptr);
    if (result.openResult < 0)
        return result;

    // avcodec_alloc_context3 stores the codec in the context, which is why decoder->codec can be
    // passed back to avcodec_open2.
    AVCodecContextPtr decoder(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)));
    EXPECT_GE(avcodec_open2(decoder.get(), decoder->codec, nullptr), 0);
    AVFramePtr frame = MakeFrame();
    frame->width = 64;
    frame->height = 64;
    frame->format = AV_PIX_FMT_YUV420P;
    // Alignment 0 lets FFmpeg choose the padding, so a row may be longer than 64 bytes; the fill
    // loop therefore steps rows by linesize, not by width.
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    AVPacketPtr packet = MakePacket();
    AVFramePtr decoded = MakeFrame();

    // Pulls frames until the decoder reports it needs more input or has reached its end, counting
    // each one.
    auto drainDecoder = [&] {
        while (avcodec_receive_frame(decoder.get(), decoded.get()) >= 0)
            ++result.decodedFrames;
    };
    // Only the first packet is searched, because libx264 writes its settings SEI in front of the
    // first frame. The text runs from "options: " to the next NUL; if there is no NUL, find
    // returns npos and substr takes everything to the end of the packet.
    auto drainEncoder = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            if (result.packets++ == 0) {
                // The size-taking constructor keeps embedded NUL bytes, so find can look past them
                // into the SEI.
                const std::string data(reinterpret_cast<const char*>(packet->data), packet->size);
                const size_t options = data.find("options: ");
                if (options != std::string::npos)
                    result.x264Settings = data.substr(options, data.find('\0', options) - options);
            }
            // Each packet is decoded straight away and the decoder is drained after every send, so
            // avcodec_send_packet never sees a full decoder and its EXPECT_GE holds.
            EXPECT_GE(avcodec_send_packet(decoder.get(), packet.get()), 0);
            av_packet_unref(packet.get());
            drainDecoder();
        }
    };
    // Ten differing frames: the luma plane is 64x64 and both yuv420p chroma planes are 32x32.
    // Values wrap modulo 256; for example plane 1, x=2, y=1, n=3 gives 6+2+15+40 = 63.
    for (int n = 0; n < 10; ++n) {
        // The encoder may still hold a reference to the previous frame's buffer; making the frame
        // writable gives it a private buffer first, so the frames the encoder has queued are not
        // overwritten.
        EXPECT_GE(av_frame_make_writable(frame.get()), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int size = plane ? 32 : 64;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    frame->data[plane][y * frame->linesize[plane] + x] = static_cast<uint8_t>(x * 3 + y * 2 + n * 5 + plane * 40);
        }
        // With time_base 1/25 the pts equals the frame index.
        frame->pts = n;
        EXPECT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
        drainEncoder();
    }
    // The null frame flushes the encoder so that the packets it still holds come out; the null
    // packet then flushes the decoder so that its delayed frames are counted. Without both, fewer
    // than ten frames would be decoded.
    avcodec_send_frame(encoder.get(), nullptr);
    drainEncoder();
    avcodec_send_packet(decoder.get(), nullptr);
    drainDecoder();
    return result;
}

}  // namespace

// Checks the table shape: 36 distinct names, each with the "libx264-" prefix and a flags2 key.
// Every preset that sets g also carries the rest of the common block, with sc_threshold 0 only in
// the two ultrafast variants and 40 everywhere else. Lookup ignores case and needs the full name.
TEST(Presets, TableHasThirtySixWellFormedH264Presets)
{
    const auto presets = BuiltinPresets();
    ASSERT_EQ(presets.size(), 36u);
    std::set<std::string> names;
    for (const BuiltinPreset& preset : presets) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        // rfind starting at position 0 can only match at index 0, so this is a starts-with test.
        EXPECT_EQ(std::string(preset.name).rfind("libx264-", 0), 0u);
        const auto keys = PresetKeys(preset.text);
        EXPECT_TRUE(keys.count("flags2")) << preset.name;
        if (keys.count("g")) {  // the common block comes whole
            for (const char* key : {"cmp", "keyint_min", "sc_threshold", "i_qfactor", "qcomp", "qmin", "qmax", "qdiff"})
                EXPECT_TRUE(keys.count(key)) << preset.name << " " << key;
            const std::string name = preset.name;
            const bool ultrafast = name == "libx264-ultrafast" || name == "libx264-ultrafast_firstpass";
            EXPECT_EQ(keys.at("sc_threshold"), ultrafast ? "0" : "40") << name;
        }
    }
    // libx264-main consists of the single key flags2.
    EXPECT_EQ(PresetKeys(FindBuiltinPreset("libx264-main")->text),
              (std::map<std::string, std::string>{{"flags2", "-dct8x8"}}));
    EXPECT_EQ(FindBuiltinPreset("LIBX264-Medium"), FindBuiltinPreset("libx264-medium"));
    EXPECT_EQ(FindBuiltinPreset("medium"), nullptr);
}

// A short vpre name is looked up with the video codec name put in front: vcodec libx264 plus vpre
// medium resolves to libx264-medium and sets its GOP size, partitions and b-pyramid values.
TEST(Presets, NameFallsBackToTheCodecName)
{
    {
        auto job = MakeJob();
        job->SetOption("vcodec", "libx264");
        job->SetOption("vpre", "medium");
        EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 250);
        EXPECT_EQ(job->GenericOptions().EncoderOption("libx264", "partitions"), "p8x8,b8x8,i8x8,i4x4");
        EXPECT_EQ(job->GenericOptions().EncoderOption("libx264", "b-pyramid"), "2");  // normal
    }
    {
        auto job = MakeJob();
        // Without a video codec set, "medium" alone matches nothing.
        EXPECT_EQ(FailureOf([&] { job->SetOption("vpre", "medium"); }), "Preset \"medium\" not found");
        job->SetOption("acodec", "libx264");  // the audio codec name does not serve "vpre"
        EXPECT_EQ(FailureOf([&] { job->SetOption("vpre", "medium"); }), "Preset \"medium\" not found");
        // apre does find the short name through the audio codec name, which is libx264 here.
        EXPECT_NO_THROW(job->SetOption("apre", "medium"));
    }
    {
        auto job = MakeJob();
        // vpre also accepts a full built-in name, in any case; fpre treats its value as a file
        // path only, so the same name fails there.
        EXPECT_NO_THROW(job->SetOption("vpre", "LIBX264-HQ"));
        EXPECT_EQ(FailureOf([&] { job->SetOption("fpre", "libx264-hq"); }), "Preset \"libx264-hq\" not found");
    }
}

// Preset file parsing: "\r\n", a lone "\r" and "\n" all end a line, blank lines are skipped,
// blanks around keys and values are dropped (" g=120 ", "qmin = 5"), and keys match without regard
// to case ("vCodec"). Keys such as vcodec and acodec set job options rather than codec fields.
TEST(Presets, PresetFiles)
{
    auto job = MakeJob();
    PresetFile good("\r\n  g=120 \r\nvCodec=mpeg4\r\n\r\nqmin = 5\rbf=2\n");
    job->SetOption("fpre", good.Path());
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->gop_size, 120);
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->qmin, 5);
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->max_b_frames, 2);
    EXPECT_EQ(job->Options().videoCodecName, "mpeg4");
    PresetFile copy("acodec=copy\n");
    job->SetOption("apre", copy.Path());
    EXPECT_TRUE(job->Options().audioStreamCopy);
    EXPECT_EQ(FailureOf([&] { job->SetOption("fpre", "/nonexistent/preset"); }), "Preset \"/nonexistent/preset\" not found");
    // A folder fails the same way as a path that does not exist.
    EXPECT_EQ(FailureOf([&] { job->SetOption("fpre", "/tmp"); }), "Preset \"/tmp\" not found");

    // Each failure message starts with the file's path. A line with no '=', an empty key or an
    // empty value is a syntax error; an unknown key, or a value the key rejects (including unknown
    // flag names inside a "+a+b" list), gives the "Invalid option or argument" form, which shows
    // how the line was split.
    const struct {
        const char* text;
        const char* message;  // after the file name
    } failures[] = {
        {"g=12\ncoder\n", ": Invalid syntax: \"coder\""},
        {"=5\n", ": Invalid syntax: \"=5\""},
        {"g=\n", ": Invalid syntax: \"g=\""},
        {"nosuchkey=1\n", ": Invalid option or argument: \"nosuchkey=1\", parsed as \"nosuchkey\" = \"1\""},
        {"g=many\n", ": Invalid option or argument: \"g=many\", parsed as \"g\" = \"many\""},
        {"coder=7\n", ": Invalid option or argument: \"coder=7\", parsed as \"coder\" = \"7\""},
        {"me_method=fast\n", ": Invalid option or argument: \"me_method=fast\", parsed as \"me_method\" = \"fast\""},
        {"partitions=+parti9x9\n",
         ": Invalid option or argument: \"partitions=+parti9x9\", parsed as \"partitions\" = \"+parti9x9\""},
        {"flags2=+wpred+nosuch\n",
         ": Invalid option or argument: \"flags2=+wpred+nosuch\", parsed as \"flags2\" = \"+wpred+nosuch\""},
        {"me_range=wide\n", ": Invalid option or argument: \"me_range=wide\", parsed as \"me_range\" = \"wide\""},
    };
    // Each iteration builds its own PresetFile, so the expected message is formed from that file's
    // own path.
    for (const auto& f : failures) {
        PresetFile file(f.text);
        EXPECT_EQ(FailureOf([&] { job->SetOption("fpre", file.Path()); }), file.Path() + f.message) << f.text;
    }
}

// Keys that today's libx264 no longer has are skipped with a warning rather than failing the file.
// In a flag list only the missing flag is dropped: "+brdo+fast" still sets FAST, so flags2 ends up
// equal to FAST alone. Keys after the dropped ones (refs=2) are still applied.
TEST(Presets, KeysWithoutCounterpartAreDroppedWithAWarning)
{
    LogRecorder log;
    auto job = MakeJob();
    PresetFile file("bidir_refine=1\nflags2=+brdo+fast\nrefs=2\n");
    EXPECT_NO_THROW(job->SetOption("fpre", file.Path()));
    EXPECT_TRUE(log.Has(llWarning, file.Path() + ": \"bidir_refine\" has no counterpart in today's libx264 and is ignored"));
    EXPECT_TRUE(log.Has(llWarning, file.Path() + ": \"flags2 +brdo\" has no counterpart in today's libx264 and is ignored"));
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->flags2, AV_CODEC_FLAG2_FAST);
    EXPECT_EQ(job->GenericOptions().Codec(AVMEDIA_TYPE_VIDEO)->refs, 2);
}

// Every built-in preset must open libx264, produce packets and decode back to all ten frames. For
// the presets listed in expected, each named setting must also appear in the settings text that
// libx264 reports.
TEST(Presets, EveryBuiltinPresetEncodesWithLibx264)
{
    // What libx264 reports for a few presets shows that the translated keys arrive.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"libx264-ultrafast", {"cabac=0", "deblock=0", "me=dia", "subme=0", "bframes=0", "scenecut=0", "mbtree=0",
                               "8x8dct=0", "weightp=0", "analyse=0x1:0", "mixed_ref=0"}},
        {"libx264-medium", {"cabac=1", "deblock=1", "me=hex", "subme=7", "ref=3", "bframes=3", "b_pyramid=2",
                            "b_adapt=1", "weightb=1", "weightp=2", "keyint=250", "keyint_min=25", "scenecut=40",
                            "qpmin=10", "qpmax=51", "qpstep=4", "qcomp=0.60", "ip_ratio=1.41", "analyse=0x3:0x113",
                            "me_range=16", "chroma_me=1", "trellis=1", "direct=1", "fast_pskip=1"}},
        {"libx264-max", {"me=tesa", "subme=10", "me_range=24", "ref=16", "trellis=2", "fast_pskip=0", "direct=3",
                         "b_adapt=2", "analyse=0x3:0x133"}},
        {"libx264-baseline", {"cabac=0", "bframes=0", "8x8dct=0", "weightp=0"}},
        {"libx264-lossless_ultrafast", {"qp=0", "analyse=0x1:0"}},
        {"libx264-ipod320", {"vbv_maxrate=768", "vbv_bufsize=3000", "bframes=0"}},
    };
    for (const BuiltinPreset& preset : BuiltinPresets()) {
        auto job = MakeJob();
        job->SetOption("vcodec", "libx264");
        // Strips the "libx264-" prefix, so for example "libx264-medium" becomes "medium", which
        // vpre then resolves through the codec name set just above.
        const std::string shortName = std::string(preset.name).substr(std::string("libx264-").size());
        ASSERT_NO_THROW(job->SetOption("vpre", shortName)) << preset.name;
        const EncodeResult result = EncodeWithJobOptions(*job);
        ASSERT_GE(result.openResult, 0) << preset.name;
        EXPECT_GT(result.packets, 0) << preset.name;
        EXPECT_EQ(result.decodedFrames, 10) << preset.name;
        const auto it = expected.find(preset.name);
        // Presets without an entry in expected are only checked for encoding and decoding.
        if (it == expected.end())
            continue;
        for (const std::string& setting : it->second) {
            // The space put before each setting makes it match only where a token starts, so for
            // example "ref=16" cannot be met by the end of "mixed_ref=…". The space put before the
            // settings text lets its first token match too.
            EXPECT_NE((" " + result.x264Settings + " ").find(" " + setting), std::string::npos)
                << preset.name << ": " << setting << " in " << result.x264Settings;
        }
    }
}
