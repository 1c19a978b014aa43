/* A test frame hook: inverts the luma plane of every picture. Configure refuses the argument
 * "refuse"; the counters and the last arguments can be read back by the tests. */
#include "media/FrameHookModule.h"

#include <stdlib.h>
#include <string.h>

/* HookContext holds a copy of argv[1]; because calloc zero-fills it and strncpy copies at most 63
   bytes, the copy is always terminated. */
typedef struct HookContext {
    char argument[64];
} HookContext;

static int g_configured;
static int g_processed;
static int g_released;
static int g_lastArgc;
/* Keeps the first four arguments of the last Configure call, each cut to 1023 bytes and always
   terminated. */
static char g_lastArgv[4][1024];

int Configure(void** ctxp, int argc, char* argv[])
{
    /* The arguments are recorded before the refusal check, so a test can read back what a refused
       call received. */
    g_lastArgc = argc;
    for (int i = 0; i < argc && i < 4; ++i) {
        strncpy(g_lastArgv[i], argv[i], sizeof g_lastArgv[i] - 1);
        g_lastArgv[i][sizeof g_lastArgv[i] - 1] = 0;
    }
    if (argc > 1 && strcmp(argv[1], "refuse") == 0)
        return -1;
    HookContext* context = calloc(1, sizeof *context);
    if (!context)
        return -1;
    if (argc > 1)
        strncpy(context->argument, argv[1], sizeof context->argument - 1);
    *ctxp = context;
    /* Only a successful call is counted; a refusal or a failed allocation leaves g_configured
       unchanged. */
    ++g_configured;
    return 0;
}

void Process(void* ctx, FrameHookPicture* picture, int pix_fmt, int width, int height, int64_t pts)
{
    (void)ctx;
    (void)pix_fmt;
    (void)pts;
    /* Only plane 0 changes, width bytes per row, with each row starting linesize[0] bytes after
       the last. XOR with 0xFF turns v into 255 - v, so 16 becomes 239. */
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->data[0][y * picture->linesize[0] + x] ^= 0xFF;
    ++g_processed;
}

void Release(void* ctx)
{
    free(ctx);
    ++g_released;
}

int HookConfigured(void) { return g_configured; }
int HookProcessed(void) { return g_processed; }
int HookReleased(void) { return g_released; }
int HookLastArgc(void) { return g_lastArgc; }
const char* HookLastArgv(int i) { return i >= 0 && i < 4 ? g_lastArgv[i] : ""; }
/* ctx must be a context that Configure stored; it is not checked for null. */
const char* HookContextArgument(void* ctx) { return ((HookContext*)ctx)->argument; }
