// Frame hooks: loading picture-processing modules, the per-job chain of hooks, and its release.
//
// A module is loaded once per process, the first time its path is named; every later hook with
// the same path reuses it, and modules stay loaded until the process ends. Each added hook is one
// entry of the job's chain with its own context from the module's Configure.
#pragma once

#define VANTREL_FRAME_HOOK_HOST
#include "media/FrameHookModule.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>

namespace vantrel {

// One hook of a chain; allocated zero-filled with the library allocator.
struct FrameHookEntry {
    FrameHookEntry* next;
    FrameHookConfigureFn Configure;
    FrameHookProcessFn Process;
    FrameHookReleaseFn Release;
    void* context;
};

// argv[0] is the module path. Returns 0, or -1 (module not loadable), -2 (no arguments, no
// Process entry point, or arguments but no Configure), -12 (out of memory), -22 (Configure
// refused). Failures are logged through the library log at error level.
int AddFrameHook(FrameHookEntry*& head, int argc, char* argv[]);
// Passes one picture through every hook of the chain, in order.
void ProcessFrameHooks(FrameHookEntry* head, FrameHookPicture* picture, AVPixelFormat pixFmt, int width,
                       int height, int64_t pts);
// The same for a decoded frame (its buffers must be writable).
void ProcessFrameHooks(FrameHookEntry* head, AVFrame* frame, int64_t pts);
// Calls each hook's Release and frees the chain; `head` becomes null.
void ReleaseFrameHooks(FrameHookEntry*& head);

// Owns a job's chain of frame hooks.
class TFrameHookChain {
public:
    TFrameHookChain() = default;
    ~TFrameHookChain() { ReleaseFrameHooks(m_head); }
    TFrameHookChain(const TFrameHookChain&) = delete;
    TFrameHookChain& operator=(const TFrameHookChain&) = delete;

    int Add(int argc, char* argv[]) { return AddFrameHook(m_head, argc, argv); }
    void Process(AVFrame* frame, int64_t pts) const { ProcessFrameHooks(m_head, frame, pts); }
    void Release() { ReleaseFrameHooks(m_head); }
    bool Empty() const { return m_head == nullptr; }
    FrameHookEntry* Head() const { return m_head; }

private:
    FrameHookEntry* m_head = nullptr;
};

}  // namespace vantrel
