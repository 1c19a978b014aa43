// The records of one transcode: per input file, per input stream and per output stream state,
// built by the set-up and owned by the run for its duration.
#pragma once

#include "base/StdioFile.h"
#include "engine/AudioPipeline.h"
#include "engine/PicturePipeline.h"
#include "engine/StreamDecoder.h"
#include "engine/StreamEncoder.h"
#include "media/AVPtr.h"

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
    TDeinterlacer deinterlacer;           // when pictures are deinterlaced
    TDisplayTurn displayTurn;             // how the file shows the pictures
    TPictureStep turn;                    // shows them so, before hooks and pipelines see them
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
