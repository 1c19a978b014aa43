// TOptionState: every value a job's options set, with its default; ResetOptions restores them.
#pragma once

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

constexpr int MAX_STREAMS = 20;
constexpr int64_t kNoRecordingTime = std::numeric_limits<int64_t>::max();
constexpr int kNoFrameLimit = 2147483647;
constexpr float kAudioQualityNotSet = -99999.0f;

struct TOptionState {
    std::array<int, MAX_STREAMS> streamIdMap{};
    std::string formatName;  // requested format of the next input or output

    int frameWidth = 0;
    int frameHeight = 0;
    float frameAspectRatio = 0;
    AVPixelFormat framePixFmt = AV_PIX_FMT_NONE;
    AVSampleFormat audioSampleFmt = AV_SAMPLE_FMT_NONE;
    bool audioSampleFmtGiven = false;  // by -sample_fmt, not taken from an input
    int frameTopBand = 0, frameBottomBand = 0, frameLeftBand = 0, frameRightBand = 0;
    // Frame limits per media type: video, audio, data, subtitle.
    std::array<int, 4> maxFrames{kNoFrameLimit, kNoFrameLimit, kNoFrameLimit, kNoFrameLimit};
    AVRational frameRate{0, 0};
    float videoQScale = 0;
    std::optional<std::array<uint16_t, 64>> intraMatrix;
    std::optional<std::array<uint16_t, 64>> interMatrix;
    std::string rcOverrideString;

    bool videoDisable = false;
    int videoDiscard = 0;
    std::string videoCodecName;
    uint32_t videoCodecTag = 0;
    std::string videoLanguage;
    bool sameQuality = false;
    bool doDeinterlace = false;
    int topFieldFirst = -1;
    int meThreshold = 0;
    int intraDcPrecision = 8;
    bool loopInput = false;
    int loopOutput = -1;
    bool qpHist = false;
    std::string videoFilters;
    bool intraOnly = false;

    int audioSampleRate = 44100;
    bool audioSampleRateGiven = false;  // by -ar or a target, not taken from an input
    int64_t channelLayout = 0;
    float audioQScale = kAudioQualityNotSet;
    bool audioDisable = false;
    int audioChannels = 2;
    bool audioChannelsGiven = false;    // by -ac or a target, not taken from an input
    std::string audioCodecName;
    uint32_t audioCodecTag = 0;
    std::string audioLanguage;

    bool subtitleDisable = false;
    std::string subtitleCodecName;
    std::string subtitleLanguage;
    uint32_t subtitleCodecTag = 0;

    float muxPreload = 0.5f;
    float muxMaxDelay = 0.7f;

    int64_t recordingTime = kNoRecordingTime;  // microseconds
    int64_t startTime = 0;                     // microseconds
    int64_t recTimestamp = 0;                  // seconds
    int64_t inputTsOffset = 0;                 // microseconds
    std::vector<std::pair<std::string, std::string>> metadata;

    bool doPktDump = false;
    bool doHexDump = false;
    bool doPsnr = false;
    int doPass = 0;
    std::string passLogFileName;

    bool audioStreamCopy = false;
    bool videoStreamCopy = false;
    bool subtitleStreamCopy = false;
    int videoSyncMethod = -1;
    int audioSyncMethod = 0;
    float audioDriftThreshold = 0.1f;
    bool copyTs = false;
    bool optShortest = false;
    int videoGlobalHeader = 0;
    std::string vstatsFileName;
    int optProgramId = 0;
    int copyInitialNonKeyframes = 0;
    bool rateEmu = false;
    int videoChannel = 0;
    std::string videoStandard;
    int audioVolume = 256;
    bool exitOnError = false;
    int verbose = 1;
    int threadCount = 0;  // threads per codec; 0 = the libraries' automatic count
    bool inputSync = false;
    int64_t limitFileSize = 0;
    bool forceFps = false;
    bool pgmyuvCompatibility = false;
    float dtsDeltaThreshold = 10;
    int swsFlags = 4;  // bicubic

    // Bitstream-filter names for the next stream of each type, in chain order.
    std::vector<std::string> videoBitstreamFilters;
    std::vector<std::string> audioBitstreamFilters;
    std::vector<std::string> subtitleBitstreamFilters;
};

}  // namespace vantrel
