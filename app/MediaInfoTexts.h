// TMediaInfoTexts: the display texts of the media information dialog, cut from the probe's results.
#pragma once

#include "media/AVProbe.h"

#include <string>

namespace vantrel {

// What the dialog shows, one text per field, and the probe's whole information text.
struct TMediaInfoTexts {
    // "文件格式信息"
    std::string FileName;        // the name without its folder
    std::string FormatName;
    std::string FormatLongName;
    std::string Extension;       // with its dot; empty when the name has none
    std::string Duration;        // " hh:mm:ss", or the line's value as written (" N/A")
    std::string FileSize;        // " 1.23 MB"
    std::string BitRate;         // " 4290 kb/s", " N/A"
    // "视频格式信息"
    std::string VideoBitRate;    // "4000  kbps"
    std::string VideoSize;       // "1920*1080"
    std::string VideoFrameRate;  // "25.00"
    std::string VideoDescription;  // "Video: ...", or "无"
    TDisplayTurn VideoTurn;      // how the pictures are turned for display
    // "音频格式信息"
    std::string AudioBitRate;
    std::string AudioSampleRate;
    std::string AudioChannels;   // "单声道", "立体声", "6声道"
    std::string AudioDescription;  // "Audio: ...", or "无"

    std::string InfoText;        // as the probe gives it, CR LF line ends
};

// What the probe said about one file, as the cuts read it.
struct TProbeResults {
    std::string InfoText;
    std::string FileName;
    std::string FormatName;
    std::string FormatLongName;
    TVideoStreamInfo Video;
    TAudioStreamInfo Audio;
};

// Reads the results of a probe that has loaded a file (its first video and audio streams).
TProbeResults ProbeResults(TAVProbe& probe);

// Cuts the display texts out of the results. Values are taken from the information text's own
// lines ("File Size:", "Duration:", "Bit Rate:" and the first stream lines of each kind), so a
// file name or a metadata value that happens to contain those words does not move the cuts.
TMediaInfoTexts CutMediaInfoTexts(const TProbeResults& results);

}  // namespace vantrel
