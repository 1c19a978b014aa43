// The conversion component's option records (input, output, output metadata) and their resets.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace vantrel {

// The media libraries' "no timestamp" value: an unset time.
inline constexpr int64_t NoTimestamp = std::numeric_limits<int64_t>::min();

// Time stamp and metadata written into an output. Texts are UTF-8; absent values are
// -1, -1.0 or empty.
struct TStreamInfo {
    double TimeStamp = -1.0;  // days since 1899-12-30, local time; 0 = now, < 0 = none
    int32_t Year = -1;
    int32_t Track = -1;
    std::string Title;
    std::string Author;
    std::string Copyright;
    std::string Comment;
    std::string Album;
    std::string Genre;
};

// Options of one input file. Times are microseconds.
struct TInputOptions {
    std::string FileName;
    std::string FileFormat;        // forced input format; empty = detect
    int64_t StartTime = NoTimestamp;
    int32_t ProgramID = -1;
    std::string ExtOptions;        // extra "name=value" lines, applied in input mode
};

// Options of one output file. Numbers below zero and empty texts are "not given" and leave the
// engine's own defaults in force. Times are microseconds, bit rates bit/s, rates Hz.
struct TOutputOptions {
    std::string FileName;
    std::string FileExt;           // kept by the application, not read by the component
    std::string FileFormat;        // forced container; empty = guess from the file name
    int32_t PacketSize = -1;
    int32_t MuxRate = -1;
    float MuxDelay = -1.0f;        // seconds
    float MuxPreload = -1.0f;      // seconds
    std::string AudioCodec;
    std::string AudioPreset;
    bool AudioDisable = false;
    int32_t AudioVolume = -1;      // 256 = unchanged
    int32_t AudioChannels = -1;
    int32_t AudioSampleRate = -1;
    int32_t AudioBitRate = -1;
    int32_t AudioBitRateTolerance = -1;
    std::string AudioLanguage;
    int32_t AudioSync = 0;
    std::string AudioTag;
    std::string VideoCodec;
    std::string VideoPreset;
    bool VideoDisable = false;
    std::string FrameRate;
    std::string FrameSize;
    std::string FrameAspect;
    int32_t CropTop = -1;
    int32_t CropBottom = -1;
    int32_t CropLeft = -1;
    int32_t CropRight = -1;
    int32_t GopSize = -1;
    int32_t VideoBitRate = -1;
    int32_t VideoMaxRate = -1;
    int32_t VideoMinRate = -1;
    int32_t VideoBitRateTolerance = -1;
    int32_t VideoBufSize = -1;
    int32_t VideoSync = -1;
    std::string VideoTag;
    std::string VideoFilters;
    std::string VideoLanguage;
    std::string SubtitleCodec;
    std::string SubtitlePreset;
    bool SubtitleDisable = false;
    std::string SubtitleLanguage;
    bool InputSync = false;
    bool CopyTimestamps = false;
    int64_t StartTime = NoTimestamp;
    int64_t RecordingTime = NoTimestamp;
    TStreamInfo Metadata;
    int32_t Target = 0;            // 0 none, 1 "vcd", 2 "svcd", 3 "dvd"
    int32_t TargetNorm = 0;        // 0 "auto", 1 "pal", 2 "ntsc"; other values count as "auto"
    int32_t TargetDefaultNorm = 1; // used when detection fails: 1 "pal", other values "ntsc"
    bool EnableCustomHook = false;
    bool Join = false;
    std::string ExtOptions;        // extra "name=value" lines, applied in output mode
};

// Set every field of the record to its default.
void InitInputOptions(TInputOptions& options);
void InitOutputOptions(TOutputOptions& options);

}  // namespace vantrel
