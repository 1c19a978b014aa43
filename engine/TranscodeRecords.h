// The records of one transcode: per input file, per input stream and per output stream state,
// built by the set-up and owned by the run for its duration.
#pragma once

#include "component/AVPtr.h"

#include <cstdint>
#include <memory>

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
};

}  // namespace vantrel
