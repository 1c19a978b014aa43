/*
 * Opens or attaches a media container, counts its streams once, and answers questions about the
 * container and its streams from that count. LoadFile allocates the context, opens it through the
 * file-name helper, reads its stream info, and only then hands it to the probe. Close and
 * AttachContext also run the virtual AfterOpen, which resets or recomputes the size, counts and
 * first indexes that the accessors and StreamOfType read; TAVProbe extends it to pick a default
 * stream. The reading methods first check that a context exists and reset their output, then fill
 * it from the context and its metadata. InfoText builds its text from the header, the container's
 * metadata, the streams grouped by program, and then the remaining streams.
 */
#include "media/AVProbe.h"

#include "media/AVPtr.h"
#include "media/FFUtils.h"
#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "media/MyUtils.h"
#include "media/ProbeInfoText.h"
#include "base/Format.h"
#include "media/UnicodeProtocol.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/parseutils.h>
}

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace vantrel {
namespace {

// Library log levels handed to ReportError. A probe with no file is logged one level below the
// other failures.
constexpr int kErrorLevel = AV_LOG_ERROR;
constexpr int kNotLoadedLevel = AV_LOG_WARNING;
constexpr const char* kNotLoaded = "file not loaded.";

// Opens `fileName` into the pre-allocated `context`. Every file name the probe hands to the
// libraries goes through here, so that names needing the wide-character file protocol can be
// opened by it once it exists. On failure the library frees the context.
int OpenInputFile(AVFormatContext** context, const std::string& fileName, const AVInputFormat* format)
{
    return OpenInputURL(context, FileNameToURL(fileName), format, nullptr);
}

// The file name as the user gave it, from the name the libraries hold.
std::string FileNameFromLibrary(const char* url) { return url ? FileNameFromURL(url) : ""; }

// Looks up the first entry with exactly this key, matching case. A missing entry and an empty
// value both give the empty string.
std::string MetadataText(const AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, AV_DICT_MATCH_CASE);
    return entry ? entry->value : "";
}

// The leading decimal number of a metadata value ("2010-05-01" gives 2010, "3/12" gives 3);
// -1 when the entry is missing or does not start with a number.
int MetadataNumber(const AVDictionary* metadata, const char* key)
{
    const std::string text = MetadataText(metadata, key);
    char* end = nullptr;
    // strtol skips leading blanks and accepts a sign, so " -5x" gives -5. When no digit is read,
    // `end` stays at the start and the result is -1, which is also what a stored "-1" gives.
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? -1 : static_cast<int>(value);
}

// The container's creation time in seconds since 1970, -1 when it has none.
int64_t CreationTime(const AVDictionary* metadata)
{
    const std::string text = MetadataText(metadata, "creation_time");
    int64_t microseconds = 0;
    // With a duration flag of 0, av_parse_time reads a date and yields microseconds. The integer
    // division truncates, so 1500000000999999 gives 1500000000.
    if (text.empty() || av_parse_time(&microseconds, text.c_str(), 0) < 0)
        return -1;
    return microseconds / 1000000;
}

// The library marks unknown times with AV_NOPTS_VALUE, and the records use -1 instead.
int64_t OrMinusOne(int64_t value) { return value == AV_NOPTS_VALUE ? -1 : value; }

}  // namespace

TCustomAVProbe::TCustomAVProbe(TFFBaseComponent* owner) : TFFBaseComponent(owner) {}

// During destruction only this class's Close can run, and the qualified call names it directly.
TCustomAVProbe::~TCustomAVProbe() { TCustomAVProbe::Close(); }

void TCustomAVProbe::CheckLibraries() const
{
    // Checked in table order, so the exception names the first missing library in this list.
    static const struct {
        TMediaLibrary library;
        const char* message;
    } kNeeded[] = {{mlAVCodec, "LibAVCodec not loaded."},
                   {mlAVFormat, "LibAVFormat not loaded."},
                   {mlAVUtil, "LibAVUtil not loaded."},
                   {mlSWScale, "LibSwScale not loaded."}};
    for (const auto& needed : kNeeded)
        if (!FFLoader().MediaLibraryLoaded(needed.library))
            throw std::runtime_error(needed.message);
}

// Logs the text at the logger level that matches the library level and keeps it for LastErrorText.
// Some LoadFile failures set LastErrorText without logging.
void TCustomAVProbe::ReportError(int libraryLevel, const std::string& text)
{
    FFLogger().LogMessage(this, LogLevelFromLibrary(libraryLevel), text);
    m_lastErrorText = text;
}

bool TCustomAVProbe::IsLoaded()
{
    if (!m_context)
        ReportError(kNotLoadedLevel, kNotLoaded);
    return m_context != nullptr;
}

bool TCustomAVProbe::LoadFile(const std::string& fileName, const std::string& formatName)
{
    CheckLibraries();
    // Closing first means a failed load leaves no file loaded: the old container is released and
    // the counts reset to -1 before anything new is tried.
    Close();

    const AVInputFormat* format = nullptr;
    if (!formatName.empty()) {
        format = av_find_input_format(formatName.c_str());
        if (!format) {
            m_lastErrorText = "Unknown input format: " + formatName;
            return false;
        }
    }

    // The context is allocated here rather than by the open so that the non-blocking flag is set
    // before the input is opened.
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        ReportError(kErrorLevel, ErrorText(fileName, AVERROR(ENOMEM)));
        return false;
    }
    context->flags |= AVFMT_FLAG_NONBLOCK;
    // On failure the library has already freed `context`, so it must not be wrapped or freed here.
    if (const int result = OpenInputFile(&context, fileName, format); result < 0) {
        ReportError(kErrorLevel, ErrorText(fileName, result));
        return false;
    }
    // From here on, every early return closes the input through this handle, until release gives
    // it to the probe.
    AVInputContextPtr opened(context);
    if (avformat_find_stream_info(opened.get(), nullptr) < 0) {
        m_lastErrorText = fileName + ": could not find codec parameters";
        return false;
    }

    // AfterOpen counts from m_context, so it must be set first. The forced format is kept only
    // after a successful load, because Close clears it.
    m_context = opened.release();
    m_ownsContext = true;
    AfterOpen();
    m_forcedFormat = formatName;
    return true;
}

// With m_ownsContext false, Close only forgets the pointer. A null context leaves the probe as
// Close does.
void TCustomAVProbe::AttachContext(AVFormatContext* context)
{
    CheckLibraries();
    Close();
    m_ownsContext = false;
    m_context = context;
    AfterOpen();
}

// Can be called repeatedly. Without a context it only clears the forced format and lets AfterOpen
// reset the counts to -1. The owned handle lives in its own block so the input is closed there.
void TCustomAVProbe::Close()
{
    m_forcedFormat.clear();
    if (m_context) {
        if (m_ownsContext) {
            AVInputContextPtr owned(m_context);  // closes the file
        }
        m_context = nullptr;
        m_ownsContext = false;
    }
    AfterOpen();
}

// Called only from AfterOpen with a context. Only regular files count: a failed stat, an empty
// name or a non-file gives 0.
int64_t TCustomAVProbe::FileSizeOnDisk()
{
    const std::string name = FileNameFromLibrary(m_context->url);
    struct stat status {};
    if (name.empty() || stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return status.st_size;
}

void TCustomAVProbe::AfterOpen()
{
    // Everything starts at -1, so without a context every count and index reads -1. With one, the
    // counts restart at 0, and the first index stays -1 for each kind that has no stream.
    m_fileSize = -1;
    m_streamCount = m_programCount = -1;
    m_audioStreamCount = m_videoStreamCount = m_subtitleStreamCount = -1;
    m_firstAudioStream = m_firstVideoStream = m_firstSubtitleStream = -1;
    if (!m_context)
        return;

    // The container's size when it knows one, else the size of the file on disk.
    const int64_t containerSize = m_context->pb ? avio_size(m_context->pb) : 0;
    // A zero or negative avio_size falls back to the disk size, which is at least 0, so with a
    // context m_fileSize is never -1.
    m_fileSize = containerSize > 0 ? containerSize : FileSizeOnDisk();

    m_streamCount = static_cast<int>(m_context->nb_streams);
    m_programCount = static_cast<int>(m_context->nb_programs);
    m_audioStreamCount = m_videoStreamCount = m_subtitleStreamCount = 0;
    for (int index = 0; index < m_streamCount; ++index) {
        switch (m_context->streams[index]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // The post-increment tests the count before this stream, so only the first stream of a
            // kind sets the index. Video at indexes 1 and 3 gives first 1 and count 2.
            if (m_videoStreamCount++ == 0)
                m_firstVideoStream = index;
            break;
        case AVMEDIA_TYPE_AUDIO:
            if (m_audioStreamCount++ == 0)
                m_firstAudioStream = index;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            if (m_subtitleStreamCount++ == 0)
                m_firstSubtitleStream = index;
            break;
        default:
            break;
        }
    }
}

// This accessor and the ones below, when nothing is loaded, log a warning through IsLoaded and
// overwrite LastErrorText.
std::string TCustomAVProbe::FileName()
{
    if (!IsLoaded())
        return {};
    return FileNameFromLibrary(m_context->url);
}

std::string TCustomAVProbe::FormatName()
{
    if (!IsLoaded())
        return {};
    return m_context->iformat && m_context->iformat->name ? m_context->iformat->name : "";
}

std::string TCustomAVProbe::FormatLongName()
{
    if (!IsLoaded())
        return {};
    return m_context->iformat && m_context->iformat->long_name ? m_context->iformat->long_name : "";
}

void TCustomAVProbe::GetFileStreamInfo(TFileStreamInfo& info)
{
    // Resetting first means that without a file the record keeps all its -1 and empty defaults.
    info = TFileStreamInfo();
    if (!IsLoaded())
        return;
    const AVDictionary* metadata = m_context->metadata;
    info.StartTime = OrMinusOne(m_context->start_time);
    info.Duration = OrMinusOne(m_context->duration);
    info.BitRate = m_context->bit_rate;
    info.TimeStamp = CreationTime(metadata);
    info.Year = MetadataNumber(metadata, "year");
    // A missing or non-numeric year falls back to "date", so "2010-05-01" gives 2010.
    if (info.Year == -1)
        info.Year = MetadataNumber(metadata, "date");
    info.Track = MetadataNumber(metadata, "track");
    info.Title = MetadataText(metadata, "title");
    info.Author = MetadataText(metadata, "author");
    info.Copyright = MetadataText(metadata, "copyright");
    info.Comment = MetadataText(metadata, "comment");
    info.Album = MetadataText(metadata, "album");
    info.Genre = MetadataText(metadata, "genre");
}

const AVStream* TCustomAVProbe::StreamOfType(int index, int first, AVMediaType type, const char* typeName)
{
    if (!IsLoaded())
        return nullptr;
    // Any negative index, not only -1, takes `first`. So no negative index reaches the streams
    // array, and too-large indexes are caught below.
    if (index < 0) {
        index = first;
        if (index == -1) {
            ReportError(kErrorLevel, Format("no %s stream.", typeName));
            return nullptr;
        }
    }
    if (index >= m_streamCount) {
        ReportError(kErrorLevel, Format("stream index #%d is invalid.", index));
        return nullptr;
    }
    const AVStream* stream = m_context->streams[index];
    if (stream->codecpar->codec_type != type) {
        ReportError(kErrorLevel, Format("stream #%d is not %s stream.", index, typeName));
        return nullptr;
    }
    return stream;
}

template <class TInfo>
void TCustomAVProbe::FillCommon(const AVStream* stream, TInfo& info)
{
    const AVRational timeBase = UsableTimeBase(stream);
    info.Language = MetadataText(stream->metadata, "language");
    info.CodecName = CodecName(stream->codecpar, false);
    // Start and duration keep -1 when unknown. Otherwise both the raw value and microseconds are
    // stored: 90000 in a 1/90000 time base gives 1000000.
    if (stream->start_time != AV_NOPTS_VALUE) {
        info.StartTime = stream->start_time;
        info.StartTimeUS = av_rescale_q(stream->start_time, timeBase, AV_TIME_BASE_Q);
    }
    if (stream->duration != AV_NOPTS_VALUE) {
        info.Duration = stream->duration;
        info.DurationUS = av_rescale_q(stream->duration, timeBase, AV_TIME_BASE_Q);
    }
    info.BitRate = stream->codecpar->bit_rate;
}

void TCustomAVProbe::GetAudioStreamInfo(int index, TAudioStreamInfo& info)
{
    info = TAudioStreamInfo();
    const AVStream* stream = StreamOfType(index, m_firstAudioStream, AVMEDIA_TYPE_AUDIO, "audio");
    if (!stream)
        return;
    FillCommon(stream, info);
    const AVCodecParameters* codec = stream->codecpar;
    info.Channels = codec->ch_layout.nb_channels;
    info.SampleRate = codec->sample_rate;
    info.SampleFormat = codec->format;
}

void TCustomAVProbe::GetVideoStreamInfo(int index, TVideoStreamInfo& info)
{
    info = TVideoStreamInfo();
    const AVStream* stream = StreamOfType(index, m_firstVideoStream, AVMEDIA_TYPE_VIDEO, "video");
    if (!stream)
        return;
    FillCommon(stream, info);
    const AVCodecParameters* codec = stream->codecpar;
    info.Height = codec->height;
    info.Width = codec->width;
    // Guards against division by zero. A 1920x1080 picture with sample aspect 1/1 gives about
    // 1.78, and a sample aspect of 0/1 gives 0.
    if (codec->height > 0)
        info.DisplayAspectRatio =
            static_cast<float>(av_q2d(codec->sample_aspect_ratio) * codec->width / codec->height);
    info.PixelFormat = codec->format;
    info.FrameRateNum = stream->r_frame_rate.num;
    info.FrameRateDen = stream->r_frame_rate.den;
    info.Turn = DisplayTurnOf(*stream);
}

// Runs only from InfoText after its IsLoaded check, so these accessors do not report errors here.
void TCustomAVProbe::AppendHeaderLines(std::vector<std::string>& lines)
{
    lines.push_back("File Name: " + FileName());
    lines.push_back("Format Name: " + FormatName());
    lines.push_back("Format Long Name: " + FormatLongName());
    lines.push_back("File Size: " + SizeText(m_fileSize));

    TFileStreamInfo file;
    GetFileStreamInfo(file);
    lines.push_back(file.Duration < 0 ? "Duration: N/A" : "Duration: " + DurationText(file.Duration));
    if (file.StartTime >= 0)
        lines.push_back("StartTime: " + SecondsText(file.StartTime));
    // The bit rate is truncated to whole kb/s: 1499999 bit/s shows as 1499.
    lines.push_back(file.BitRate < 1 ? "Bit Rate: N/A"
                                     : Format("Bit Rate: %lld kb/s", static_cast<long long>(file.BitRate / 1000)));
    if (file.TimeStamp > 0)
        lines.push_back("Time Stamp: " + LocalDateTimeText(UnixToLocalDateTime(file.TimeStamp)));
}

std::string TCustomAVProbe::InfoText()
{
    if (!IsLoaded())
        return {};
    std::vector<std::string> lines;
    AppendHeaderLines(lines);
    AppendMetadataLines(lines, m_context->metadata, "");

    // Streams listed under a program are marked, so the last loop lists only the streams of no
    // program. A stream in two programs is listed under each.
    std::vector<bool> shown(m_context->nb_streams, false);
    for (unsigned p = 0; p < m_context->nb_programs; ++p) {
        const AVProgram* program = m_context->programs[p];
        const std::string provider = MetadataText(program->metadata, "service_provider");
        const std::string name = MetadataText(program->metadata, "service_name");
        lines.push_back(Format("Program %d %s@%s", program->id, provider.empty() ? "N/A" : provider.c_str(),
                                   name.empty() ? "N/A" : name.c_str()));
        AppendMetadataLines(lines, program->metadata, "  ");
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s) {
            const unsigned index = program->stream_index[s];
            // Program entries pointing past the stream array are skipped, not reported.
            if (index >= m_context->nb_streams)
                continue;
            AppendStreamLines(lines, m_context, index);
            shown[index] = true;
        }
    }
    for (unsigned index = 0; index < m_context->nb_streams; ++index)
        if (!shown[index])
            AppendStreamLines(lines, m_context, index);

    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void TAVProbe::AfterOpen()
{
    // The base runs first because the choice below reads its first-stream indexes. Close also runs
    // this, so without a context the default stream is -1 and the start is 0.
    TCustomAVProbe::AfterOpen();
    m_defaultStream = FirstVideoStream() != -1 ? FirstVideoStream() : FirstAudioStream();
    m_defaultStartTime = 0;
    const AVFormatContext* context = FormatContext();
    if (!context)
        return;
    // The units differ: a stream's start is in its own time base, the container's in microseconds.
    // An unknown start leaves 0.
    const int64_t start = m_defaultStream != -1 ? context->streams[m_defaultStream]->start_time : context->start_time;
    if (start != AV_NOPTS_VALUE)
        m_defaultStartTime = start;
}

}  // namespace vantrel
