// The records of one transcode: per input file, per input stream and per output stream state,
// built by the set-up and owned by the run for its duration.
#pragma once

#include "base/StdioFile.h"
#include "engine/StreamEncoder.h"
#include "media/AVPtr.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

namespace vantrel {

class OutputFile;
struct OutputStreamSettings;

// A sample buffer in one format and channel count that grows when asked for more.
class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(AVSampleFormat format, int channels) : m_format(format), m_channels(channels) {}
    SampleBuffer(SampleBuffer&& other) noexcept { *this = std::move(other); }
    SampleBuffer& operator=(SampleBuffer&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        m_format = other.m_format;
        m_channels = other.m_channels;
        return *this;
    }
    ~SampleBuffer() { Free(); }

    // Plane pointers for at least `samples` samples, or null when memory runs out.
    uint8_t* const* Reserve(int samples)
    {
        if (samples > m_capacity) {
            Free();
            if (av_samples_alloc_array_and_samples(&m_data, nullptr, m_channels, samples, m_format, 0) < 0)
                return nullptr;
            m_capacity = samples;
        }
        return m_data;
    }

private:
    void Free()
    {
        if (m_data)
            av_freep(&m_data[0]);
        av_freep(&m_data);
        m_capacity = 0;
    }
    uint8_t** m_data = nullptr;
    int m_capacity = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    int m_channels = 0;
};

// The channel layout, sample rate and sample format of decoded audio; rate 0 = none yet.
class AudioFrameFormat {
public:
    AudioFrameFormat() = default;
    AudioFrameFormat(AudioFrameFormat&& other) noexcept { *this = std::move(other); }
    AudioFrameFormat& operator=(AudioFrameFormat&& other) noexcept
    {
        std::swap(m_layout, other.m_layout);
        m_rate = other.m_rate;
        m_format = other.m_format;
        return *this;
    }
    ~AudioFrameFormat() { av_channel_layout_uninit(&m_layout); }

    bool Matches(const AVFrame& frame) const
    {
        return m_rate == frame.sample_rate && m_format == frame.format &&
               av_channel_layout_compare(&m_layout, &frame.ch_layout) == 0;
    }
    void Assign(const AVFrame& frame)
    {
        av_channel_layout_uninit(&m_layout);
        av_channel_layout_copy(&m_layout, &frame.ch_layout);
        m_rate = frame.sample_rate;
        m_format = static_cast<AVSampleFormat>(frame.format);
    }
    bool Empty() const { return m_rate == 0; }

private:
    AVChannelLayout m_layout{};
    int m_rate = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
};

struct TStreamMap {
    int fileIndex = 0;
    int streamIndex = 0;
    int syncFileIndex = 0;
    int syncStreamIndex = 0;
};

struct TMetaDataMap {
    int outFile = 0;
    int inFile = 0;
};

// A picture's size, pixel format and sample aspect, as a filter graph's source takes them.
struct TPictureShape {
    int width = 0, height = 0, format = -1;
    AVRational sampleAspect{0, 1};
    static TPictureShape Of(const AVCodecContext& decoder);
    static TPictureShape Of(const AVFrame& picture);
};

// The libavfilter graph that filters pictures on their way (source -> ... -> sink).
struct VideoFilterGraph {
    AVFilterGraphPtr graph;
    AVFilterContext* source = nullptr;  // owned by graph
    AVFilterContext* sink = nullptr;    // owned by graph
    // The pictures the graph was made for: one of another size or format needs a new graph.
    int width = 0, height = 0, format = -1;
    bool MadeFor(const AVFrame& picture) const
    {
        return picture.width == width && picture.height == height && picture.format == format;
    }
};

struct TInputFile {
    bool eofReached = false;
    int64_t position = AV_NOPTS_VALUE;    // latest accepted audio or video time, microseconds
    int istIndex = 0;   // index of its first TInputStream
    int nbStreams = 0;
};

struct TInputStream {
    int fileIndex = 0;
    int index = 0;                        // stream index in its file
    AVStream* st = nullptr;
    AVCodecContext* decoder = nullptr;    // owned by the input's settings
    const AVCodec* forcedDecoder = nullptr;
    bool discard = true;                  // cleared when an output stream uses it
    bool decodingNeeded = false;
    int64_t start = 0;                    // wall clock at creation, for rate emulation
    int64_t nextPts = AV_NOPTS_VALUE;     // microseconds
    int64_t pts = 0;                      // microseconds
    bool isStart = true;
    bool showedMultiPacketWarning = false;
    bool isPastRecordingTime = false;
    bool flushed = false;                 // join mode
    float quality = 0;                    // of the last decoded picture
    int64_t lastDts = AV_NOPTS_VALUE;     // of the last accepted packet, microseconds
    int64_t pace = 0;                     // usual step between packets, microseconds
    VideoFilterGraph deinterlacer;        // when pictures are deinterlaced
};

struct TOutputStream {
    int fileIndex = 0;
    int index = 0;                        // stream index in its file
    int sourceIndex = 0;                  // TInputStream index
    AVStream* st = nullptr;
    OutputFile* file = nullptr;
    OutputStreamSettings* settings = nullptr;
    AVCodecContext* codec = nullptr;      // owned by settings
    const AVCodec* forcedEncoder = nullptr;
    bool encodingNeeded = false;
    int frameNumber = 0;
    int syncIndex = 0;                    // sync TInputStream index
    int64_t syncOpts = 0;
    bool active = true;
    AVCodecID savedCodecId = AV_CODEC_ID_NONE;
    TStreamEncoder encoder;               // when encodingNeeded

    // --- Video without filters: cropping and rescaling.
    bool videoResample = false;
    bool videoCrop = false;
    SwsContextPtr scaler;
    AVFramePtr scaledPicture;             // in the encoder's size and format
    int resampleWidth = 0, resampleHeight = 0;
    AVPixelFormat resamplePixFmt = AV_PIX_FMT_NONE;
    int initialInputWidth = 0, initialInputHeight = 0;
    int topBand = 0, bottomBand = 0, leftBand = 0, rightBand = 0;
    int initialTopBand = 0, initialBottomBand = 0, initialLeftBand = 0, initialRightBand = 0;
    // --- Video with filters.
    VideoFilterGraph filters;

    // --- Audio: conversion to the encoder's format and framing. The conversion is made for the
    // format of the decoded frames and made again whenever that changes in mid-stream.
    bool driftCompensation = false;       // a resampler is kept even for matching formats
    SwrContextPtr resampler;              // none while frames match the encoder's format
    AudioFrameFormat conversionInput;     // what the conversion was made for
    bool soundEncoded = false;            // a frame went to the encoder
    AVAudioFifoPtr fifo;                  // converted samples not yet encoded
    SampleBuffer convertBuffer;           // the resampler's output
    bool subtitlesGivenUp = false;        // its subtitles failed: the stream stays empty
};

}  // namespace vantrel
