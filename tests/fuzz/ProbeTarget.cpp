// Fuzz target: the media probe on arbitrary bytes, read from memory through a byte stream of
// our own, as the information dialog and vantrel-probe describe a file.
#include "FuzzSupport.h"

#include "media/AVProbe.h"
#include "media/AVPtr.h"
#include "media/FFmpegLoader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace vantrel;

namespace {

// A byte stream over the fuzzer's bytes: read and seek, nothing else.
struct MemoryStream {
    // The bytes are borrowed, not owned. position is the read offset and Seek keeps it within
    // 0..size.
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    // Copies at most wanted bytes; with 10 bytes left and 4096 wanted it returns 10. Once the data
    // is used up it returns AVERROR_EOF rather than 0.
    static int Read(void* opaque, uint8_t* buffer, int wanted)
    {
        auto* self = static_cast<MemoryStream*>(opaque);
        const size_t left = self->size - self->position;
        if (left == 0)
            return AVERROR_EOF;
        const size_t count = std::min(left, static_cast<size_t>(wanted));
        std::memcpy(buffer, self->data + self->position, count);
        self->position += count;
        return static_cast<int>(count);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<MemoryStream*>(opaque);
        // An AVSEEK_SIZE query reports the total size without moving the position. The
        // AVSEEK_FORCE bit is masked off before each test.
        if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
            return static_cast<int64_t>(self->size);
        int64_t target;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(self->position) + offset; break;
        case SEEK_END: target = static_cast<int64_t>(self->size) + offset; break;
        default: return AVERROR(EINVAL);
        }
        // A target outside 0..size is rejected and the position stays as it was. Seeking to
        // exactly size is allowed, and the next Read then gives AVERROR_EOF.
        if (target < 0 || target > static_cast<int64_t>(self->size))
            return AVERROR(EINVAL);
        self->position = static_cast<size_t>(target);
        return target;
    }
};

constexpr int kBufferSize = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitLibraries();
    MemoryStream memory{data, size};
    // The buffer goes to avio_alloc_context with write_flag 0 and no write callback. It is freed
    // here only when that allocation fails.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    AVIOContextPtr stream(avio_alloc_context(buffer, kBufferSize, 0, &memory, &MemoryStream::Read, nullptr,
                                             &MemoryStream::Seek));
    if (!stream) {
        av_free(buffer);
        return 0;
    }
    AVFormatContext* context = avformat_alloc_context();
    context->pb = stream.get();
    // With AVFMT_FLAG_CUSTOM_IO set, closing the input leaves pb to stream.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&context, "memory", nullptr, nullptr) < 0)
        return 0;  // the library freed the context
    // Closer is declared after stream, so it is destroyed first. The input is therefore closed on
    // every later return, including a stream-info failure, while stream still exists.
    struct Closer {
        AVFormatContext* context;
        ~Closer() { avformat_close_input(&context); }
    } closer{context};
    if (avformat_find_stream_info(context, nullptr) < 0)
        return 0;

    TAVProbe probe;
    probe.AttachContext(context);
    (void)probe.InfoText();
    TFileStreamInfo file;
    probe.GetFileStreamInfo(file);
    // Starting at -1 means each getter is called with a negative index as well as with every real
    // stream index.
    for (int index = -1; index < static_cast<int>(context->nb_streams); ++index) {
        TAudioStreamInfo audio;
        probe.GetAudioStreamInfo(index, audio);
        TVideoStreamInfo video;
        probe.GetVideoStreamInfo(index, video);
    }
    (void)probe.FormatName();
    (void)probe.FormatLongName();
    // The probe is closed while the context is still open; closer closes the context afterwards.
    probe.Close();
    return 0;
}
