/* A test frame hook without Configure: usable only without arguments. */
#include "media/FrameHookModule.h"

void Process(void* ctx, FrameHookPicture* picture, int pix_fmt, int width, int height, int64_t pts)
{
    (void)ctx;
    (void)picture;
    (void)pix_fmt;
    (void)width;
    (void)height;
    (void)pts;
}
