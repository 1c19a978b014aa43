/* The entry points a frame-hook module exports (C linkage), as the "vhook" option loads them.
 *
 * A module is a shared object. The engine calls Configure once when the hook is added (argv[0]
 * is the module's path, the rest are the hook's own arguments, valid only during the call; *ctxp
 * starts as NULL and receives the module's context; 0 = accepted), Process for every decoded picture of the job, in the job's
 * worker thread, and Release once when the job is cleaned up. Process may change the picture's
 * pixels in place; pix_fmt is the library's pixel format number (0 = yuv420p).
 */
#ifndef VANTREL_FRAME_HOOK_MODULE_H
#define VANTREL_FRAME_HOOK_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FrameHookPicture {
    uint8_t* data[4];
    int linesize[4];
} FrameHookPicture;

typedef int (*FrameHookConfigureFn)(void** ctxp, int argc, char* argv[]);
typedef void (*FrameHookProcessFn)(void* ctx, FrameHookPicture* picture, int pix_fmt, int width, int height,
                                   int64_t pts);
typedef void (*FrameHookReleaseFn)(void* ctx);

/* What a module defines; Configure and Release are optional (Configure is required when the
 * hook is given arguments). The host looks them up by name and leaves these out. */
#ifndef VANTREL_FRAME_HOOK_HOST
int Configure(void** ctxp, int argc, char* argv[]);
void Process(void* ctx, FrameHookPicture* picture, int pix_fmt, int width, int height, int64_t pts);
void Release(void* ctx);
#endif

#ifdef __cplusplus
}
#endif

#endif
