// TCustomAVProbe and TAVProbe: open or attach a media container and describe it as records and text.
//
// A probe either opens a file itself (LoadFile, and then owns the container) or attaches to a
// container that someone else opened (AttachContext, never closed by the probe). It is used by
// one thread at a time. Reading operations never throw: a missing file or a bad stream index is
// reported through the logger and LastErrorText, and the result keeps its initial values.
#pragma once

#include "media/DisplayTurn.h"
#include "media/FFBaseComponent.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// The container's properties. Numbers are -1 and texts empty when absent.
struct TFileStreamInfo {
    int64_t StartTime = -1;  // microseconds
    int64_t Duration = -1;   // microseconds
    int64_t BitRate = -1;    // bit/s
    int64_t TimeStamp = -1;  // creation time, seconds since 1970-01-01 UTC
    int Year = -1;
    int Track = -1;
    std::string Title, Author, Copyright, Comment, Album, Genre;
};

// What audio and video streams have in common. Times are in the stream's time base, the "US"
// twins in microseconds.
struct TStreamInfoCommon {
    std::string Language;
    std::string CodecName;
    int64_t StartTime = -1;
    int64_t StartTimeUS = -1;
    int64_t Duration = -1;
    int64_t DurationUS = -1;
    int64_t BitRate = -1;
};

struct TAudioStreamInfo : TStreamInfoCommon {
    int Channels = -1;
    int SampleRate = -1;
    int SampleFormat = -1;  // an AVSampleFormat
};

struct TVideoStreamInfo : TStreamInfoCommon {
    int Height = -1;
    int Width = -1;
    float DisplayAspectRatio = -1.0f;  // sample aspect ratio x width / height
    int PixelFormat = -1;              // an AVPixelFormat
    int FrameRateNum = -1;             // the stream's real base frame rate
    int FrameRateDen = -1;
    TDisplayTurn Turn;                 // how the pictures are turned for display
};

class TCustomAVProbe : public TFFBaseComponent {
public:
    explicit TCustomAVProbe(TFFBaseComponent* owner = nullptr);
    ~TCustomAVProbe() override;

    // Opens the file, forcing the input format when `formatName` is given. Throws
    // std::runtime_error when a library the probe needs is not loaded. False with LastErrorText
    // when the format is unknown, the file cannot be opened or its streams cannot be read.
    bool LoadFile(const std::string& fileName, const std::string& formatName = {});
    // Describes a container opened elsewhere; the probe never closes it. Throws like LoadFile.
    virtual void AttachContext(AVFormatContext* context);
    virtual void Close();

    // Lines separated by CR LF; empty when no file is loaded.
    std::string InfoText();
    void GetFileStreamInfo(TFileStreamInfo& info);
    // `index` -1 takes the first stream of the kind.
    void GetAudioStreamInfo(int index, TAudioStreamInfo& info);
    void GetVideoStreamInfo(int index, TVideoStreamInfo& info);

    std::string FileName();
    std::string FormatName();
    std::string FormatLongName();

    AVFormatContext* FormatContext() const { return m_context; }
    bool OwnsContext() const { return m_ownsContext; }
    const std::string& LastErrorText() const { return m_lastErrorText; }
    const std::string& ForcedFormat() const { return m_forcedFormat; }
    // Without a context the size, the counts and the first indexes are -1.
    int64_t FileSize() const { return m_fileSize; }
    int StreamCount() const { return m_streamCount; }
    int ProgramCount() const { return m_programCount; }
    int AudioStreamCount() const { return m_audioStreamCount; }
    int VideoStreamCount() const { return m_videoStreamCount; }
    int SubtitleStreamCount() const { return m_subtitleStreamCount; }
    int FirstAudioStream() const { return m_firstAudioStream; }
    int FirstVideoStream() const { return m_firstVideoStream; }
    int FirstSubtitleStream() const { return m_firstSubtitleStream; }

protected:
    // Recounts everything from the context (or resets it without one).
    virtual void AfterOpen();

private:
    void CheckLibraries() const;
    void ReportError(int libraryLevel, const std::string& text);
    // True with a context; otherwise reports "file not loaded.".
    bool IsLoaded();
    // The stream at `index` (-1: `first`) when it is of `type`; otherwise reports and returns null.
    const AVStream* StreamOfType(int index, int first, AVMediaType type, const char* typeName);
    template <class TInfo> void FillCommon(const AVStream* stream, TInfo& info);
    int64_t FileSizeOnDisk();
    void AppendHeaderLines(std::vector<std::string>& lines);

    AVFormatContext* m_context = nullptr;
    bool m_ownsContext = false;
    std::string m_lastErrorText;
    std::string m_forcedFormat;
    int64_t m_fileSize = -1;
    int m_streamCount = -1;
    int m_programCount = -1;
    int m_audioStreamCount = -1;
    int m_videoStreamCount = -1;
    int m_subtitleStreamCount = -1;
    int m_firstAudioStream = -1;
    int m_firstVideoStream = -1;
    int m_firstSubtitleStream = -1;
};

class TAVProbe : public TCustomAVProbe {
public:
    using TCustomAVProbe::TCustomAVProbe;

    // The first video stream, else the first audio stream, else -1.
    int DefaultStream() const { return m_defaultStream; }
    // The default stream's start time in its time base, or the container's start time in
    // microseconds when there is no default stream; 0 when absent.
    int64_t DefaultStartTime() const { return m_defaultStartTime; }

protected:
    void AfterOpen() override;

private:
    int m_defaultStream = -1;
    int64_t m_defaultStartTime = 0;
};

}  // namespace vantrel
