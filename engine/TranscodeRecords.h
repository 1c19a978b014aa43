// The records of one transcode: per input file, per input stream and per output stream state,
// built by the set-up and owned by the run for its duration.
#pragma once

#include "base/StdioFile.h"
#include "engine/AudioPipeline.h"
#include "engine/CutWindow.h"
#include "engine/PicturePipeline.h"
#include "engine/StreamDecoder.h"
#include "engine/StreamEncoder.h"
#include "media/AVPtr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

namespace vantrel {

class OutputFile;
struct OutputStreamSettings;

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

struct TInputFile {
    bool eofReached = false;
    int64_t position = AV_NOPTS_VALUE;    // latest accepted audio or video time, microseconds
    int64_t mediaRead = 0;                // the longest span of packets read of one stream, microseconds
    int64_t start = 0;                    // where its packets start once offset, microseconds
    CutWindow cut;                        // the decoded pictures and sound that go on
    int istIndex = 0;   // index of its first TInputStream
    int nbStreams = 0;
};

struct TInputStream {
    int fileIndex = 0;
    int index = 0;                        // stream index in its file
    AVStream* st = nullptr;
    TStreamDecoder decoder;               // opened when decodingNeeded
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
    int64_t shift = 0;                    // taken from the stream's times, microseconds: its first
                                          // packet lay far from the rest of its file
    int64_t mediaRead = 0;                // the span of the stream's packets read, microseconds
    const TInputFile* file = nullptr;     // its file, when invented frames are bounded by it
    TDeinterlacer deinterlacer;           // when pictures are deinterlaced
    TDisplayTurn displayTurn;             // how the file shows the pictures
    TPictureStep turn;                    // shows them so, before hooks and pipelines see them
};

// The latest output time (seconds) up to which frames may be invented (pictures repeated,
// silence inserted) for a stream: a second past the media read from its file so far, counted
// from where the file starts (its offset). A gap that no picture or sound read closes is not
// filled beyond it.
inline double InventionLimit(const TInputStream& ist)
{
    return ist.file ? static_cast<double>(std::max<int64_t>(ist.file->start, 0) + ist.file->mediaRead) / 1000000.0 + 1.0
                    : 1e300;
}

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
    // When encodingNeeded. In join mode every input's group of output streams uses the first
    // group's encoder: they encode into one codec, and the encoder's own state (the AMR-NB
    // adapter, the two-pass statistics, whether it was drained) belongs to that codec.
    std::shared_ptr<TStreamEncoder> encoder;

    // --- Video.
    TPicturePipeline picture;

    // --- Audio.
    TAudioPipeline audio;
    bool subtitlesGivenUp = false;        // its subtitles failed: the stream stays empty
};

}  // namespace vantrel
