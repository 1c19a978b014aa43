#include "engine/KeyFrameSeek.h"

#include "media/AVPtr.h"

#include <algorithm>

namespace vantrel {
namespace {

constexpr int64_t kFirstStepBack = 1000000;   // microseconds
constexpr int64_t kFurthestBack = 64000000;   // microseconds
// Packets read looking for the first key frame before the landing counts as good enough.
constexpr int kPacketsToKeyFrame = 20000;

int PictureStream(const AVFormatContext& context)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream.discard < AVDISCARD_ALL &&
            !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

bool Seek(AVFormatContext& context, int64_t timestamp)
{
    return avformat_seek_file(&context, -1, INT64_MIN, timestamp, timestamp, 0) >= 0;
}

// Reads from where a seek landed: true when the first key frame of the pictures comes after
// `timestamp`, so that the pictures before it cannot be decoded.
bool KeyFrameComesLate(AVFormatContext& context, int stream, int64_t timestamp)
{
    AVPacketPtr packet = MakePacket();
    if (!packet)
        return false;
    const AVRational timeBase = context.streams[stream]->time_base;
    for (int n = 0; n < kPacketsToKeyFrame && av_read_frame(&context, packet.get()) >= 0; ++n) {
        const AVPacket& read = *packet;
        const bool picture = read.stream_index == stream;
        const bool key = (read.flags & AV_PKT_FLAG_KEY) != 0;
        const int64_t pts = read.pts != AV_NOPTS_VALUE ? read.pts : read.dts;
        const int64_t dts = read.dts;
        av_packet_unref(packet.get());
        if (!picture)
            continue;
        if (key)
            return pts != AV_NOPTS_VALUE && av_rescale_q(pts, timeBase, AV_TIME_BASE_Q) > timestamp;
        // A key frame decoded after this picture is shown after it too.
        if (dts != AV_NOPTS_VALUE && av_rescale_q(dts, timeBase, AV_TIME_BASE_Q) > timestamp)
            return true;
    }
    return false;
}

}  // namespace

bool SeekToKeyFrameBefore(AVFormatContext& context, int64_t timestamp)
{
    const int stream = PictureStream(context);
    const int64_t first = context.start_time != AV_NOPTS_VALUE ? context.start_time : 0;
    int64_t target = timestamp;
    for (int64_t back = kFirstStepBack;; back *= 2) {
        if (!Seek(context, target))
            return false;
        if (stream < 0 || target <= first || back > kFurthestBack)
            return true;
        if (!KeyFrameComesLate(context, stream, timestamp))
            return Seek(context, target);  // the look moved the reading on
        target = std::max(timestamp - back, first);
    }
}

}  // namespace vantrel
