// The records and event types of the conversion component's four notifications.
//
// The component keeps one record of each kind; a delivery fills it under that kind's lock and
// hands it to the handler, so a handler may copy from it but must not keep the reference.
#pragma once

#include "engine/StreamSpans.h"
#include "media/FFBaseComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel {

class TBitmap;

struct TProgressInfo {
    int TaskIndex = 0;
    int FileIndex = 0;           // input whose packet was read last; -1 in a task's final report
    int FrameNumber = 0;         // -1 without video output
    int FPS = 0;                 // -1 without video output
    float Quality = 0;           // -1.0 for stream copy or without video output
    float BitRate = 0;           // kbit/s of the first output so far
    int64_t TotalSize = 0;       // bytes of the first output so far
    int64_t CurrentDuration = 0; // microseconds
    int64_t TotalDuration = 0;   // microseconds; -1 when unknown
};
using PProgressInfo = TProgressInfo*;

struct TTerminateInfo {
    int TaskIndex = 0;           // -1 for the final notification of a run
    bool Completed = false;
    bool ErrorFlag = false;
    std::string ErrorMessage;
    // Of a completed task: the media each kept input stream gave the output (what the output
    // check holds the output against).
    std::vector<TStreamSpan> StreamSpans;
};

struct TPreviewInfo {
    int TaskIndex = 0;
    TBitmap* Bitmap = nullptr;   // owned by the task, reused for every picture
    int FrameNumber = 0;
    int64_t PTS = 0;             // microseconds
};

struct THookInfo {
    int TaskIndex = 0;
    TBitmap* Bitmap = nullptr;   // owned by the task; the handler may draw on it
    int FrameNumber = 0;
    int64_t PTS = 0;             // microseconds
    bool Update = true;          // in and out: copy the bitmap back into the picture
    bool StopHook = false;       // in and out: no more hook calls from the next picture on
};
using PHookInfo = THookInfo*;

// The component's events; the sender is the component. (The engine job's own callbacks have
// different arguments, hence the prefix.)
using TVCLCustomHookEvent = std::function<void(TFFBaseComponent* sender, PHookInfo info)>;
using TVCLPreviewBitmapEvent = std::function<void(TFFBaseComponent* sender, const TPreviewInfo& info)>;
using TVCLProgressEvent = std::function<void(TFFBaseComponent* sender, PProgressInfo info)>;
using TVCLTerminateEvent = std::function<void(TFFBaseComponent* sender, const TTerminateInfo& info)>;

}  // namespace vantrel
