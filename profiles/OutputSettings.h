// TOutputSettings: the pending output profile of the file being added, its reset and encodings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantrel {

// Bit-rate sentinels of the record.
inline constexpr int32_t BitrateNotGiven = -1000;   // video: not given
inline constexpr int32_t BitrateAutomatic = -1000;  // audio: the engine decides

// Written by the format chooser (FormatType), the fill of the option lists (OutputFile,
// OutputExt, OutputFormat, TvStandard) and the confirmation (everything else); read once by
// whoever creates the job. An empty text means "not given".
struct TOutputSettings {
    int FormatType = 0;
    std::string SourceFile;
    std::string OutputFile;
    std::string OutputExt;        // ".avi", ".psp.mp4", ".ipod.mp4", ...
    std::string AudioChannels;    // "2" stereo, "1" mono
    std::string AudioSampleRate;  // Hz as decimal text, or "AUTO"
    std::string FrameSize;        // a frame-size item text, e.g. "320*240 (PSP所有固件版本适用)"
    std::string FrameRate;        // "25.00", "29.97", "15"
    std::string TvStandard;       // "PAL" or "NTSC"
    std::string VideoFilters;     // comma-separated "hflip", "vflip", "negate"
    std::string Volume = "256";   // 256 = unchanged, 0..2048
    std::string Aspect;           // "4:3" or "16:9"
    std::string VideoCodec;       // empty = the container's default encoder
    std::string AudioCodec;       // "AUTO" = the engine decides; empty = the container's default
    std::string OutputFormat;     // container forced by name ("mov", "asf")
    std::string Target;           // "vcd", "svcd" or "dvd"
    std::string VideoTag;         // "DX50" or "XVID"
    int32_t VideoBitrate = -1;    // bit/s, or BitrateNotGiven
    int32_t AudioBitrate = -1;    // bit/s, or BitrateAutomatic
    bool AudioOnly = false;
    int64_t CutStart = -1;        // ms from the start of the source; 0 without a cut
    int64_t CutLength = -1;       // ms; meaningful only when CutMode is "Select"
    std::string CutMode;          // "Select" or "NoSelect"

    // The reset run before each add-file dialogue: FormatType, SourceFile and CutMode keep
    // their values, every other field takes its initial value.
    void Reset();
};

inline constexpr const char* CutModeSelect = "Select";
inline constexpr const char* CutModeNoSelect = "NoSelect";

struct TFrameDimensions {
    int Width = 0;
    int Height = 0;
};

// Width and height of a frame-size text: the leading digits, one separator character, the digits
// that follow; the rest ("  (PSP 3.03或更高固件版本适用)") is ignored. Empty without both numbers.
std::optional<TFrameDimensions> FrameSizeDimensions(const std::string& frameSize);

}  // namespace vantrel
