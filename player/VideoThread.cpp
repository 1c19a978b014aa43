// The video and subtitle threads of TPlayback: decoding, the filter graph to YUV 4:2:0,
// timestamp choice, picture skipping, the picture queue with target display times, and the
// subpicture queue.
#include "player/Playback.h"

#include "media/FFmpegLogger.h"
#include "base/Format.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <utility>

namespace vantrel {

using namespace std::chrono_literals;

void TPlayback::VideoThread()
{
    AVFramePtr decoded = MakeFrame();
    AVFramePtr filtered = MakeFrame();
    AVStream* stream = m_format->streams[m_videoStream];
    for (;;) {
        while (m_paused && !m_abort && !m_videoQueue.Aborted() && !m_keepOnePicture && m_openPausedCounter == 0)
            Idle(10ms);
        const int decodedResult = DecodePicture(decoded.get());
        if (decodedResult < 0)
            break;
        if (decodedResult == 0)
            continue;
        // Frame skipping: a ratio above 1 leaves out a picture now and then.
        bool use;
        {
            std::lock_guard lock(m_pictureMutex);
            m_skipCounter += 1;
            use = m_skipCounter >= m_skipRatio;
            if (use)
                m_skipCounter -= std::max(1.0, m_skipRatio);
        }
        if (!use) {
            av_frame_unref(decoded.get());
            continue;
        }
        if (FilterPicture(decoded.get(), nullptr) < 0)
            break;
        bool failed = false;
        while (av_buffersink_get_frame(m_bufferSink, filtered.get()) >= 0) {
            if (m_skipToNewPicture) {
                if (!m_flushSeen) {
                    av_frame_unref(filtered.get());  // decoded from packets before the seek
                    continue;
                }
                m_skipToNewPicture = false;
                m_keepOnePicture = false;
                m_flushSeen = false;
            }
            const int64_t timestamp = filtered->pts;
            const double pts = timestamp == AV_NOPTS_VALUE ? NAN : timestamp * av_q2d(stream->time_base);
            const int64_t pos = filtered->pkt_pos;
            if (QueuePicture(filtered.get(), pts, pos) < 0) {
                failed = true;
                break;
            }
            // A seek that came while this picture was on its way is not answered by it. The
            // request flag is read first: the read thread sets skip-to-new-picture before it
            // clears the request.
            if (!m_seekRequest && !m_skipToNewPicture)
                m_frameShown.Set();
            m_endReported = false;
            int expected = 1;
            if (m_openPausedCounter.compare_exchange_strong(expected, 2)) {
            } else if (expected == 2) {
                m_openPausedCounter = 0;
                m_callbacks.setState(psPause);
            }
            if (m_live.step)
                TogglePause();
        }
        if (failed)
            break;
    }
    m_filterGraph.reset();
}

int TPlayback::DecodePicture(AVFrame* frame)
{
    AVCodecContext* decoder = m_videoDecoder.get();
    for (;;) {
        if (!m_decoderNeedsPacket) {
            const int result = avcodec_receive_frame(decoder, frame);
            if (result >= 0) {
                // Count timestamp faults; with fewer faults in the reordered times those are
                // trusted, else the decoding times.
                if (frame->pkt_dts != AV_NOPTS_VALUE) {
                    m_faultyDts += frame->pkt_dts <= m_lastDtsSeen;
                    m_lastDtsSeen = frame->pkt_dts;
                }
                if (frame->pts != AV_NOPTS_VALUE) {
                    m_faultyPts += frame->pts <= m_lastPtsSeen;
                    m_lastPtsSeen = frame->pts;
                }
                int64_t chosen;
                if (frame->pts != AV_NOPTS_VALUE &&
                    (m_faultyPts <= m_faultyDts || frame->pkt_dts == AV_NOPTS_VALUE))
                    chosen = frame->pts;
                else
                    chosen = frame->pkt_dts != AV_NOPTS_VALUE ? frame->pkt_dts : 0;
                frame->pts = chosen;
                return 1;
            }
            m_decoderNeedsPacket = true;
            if (result == AVERROR_EOF)
                m_videoDrained = true;
            if (result == AVERROR_EOF && !m_seekRequest)
                m_frameShown.Set();  // drained at the end: no picture will answer a seek
        }
        TQueuedPacket entry;
        if (m_videoQueue.Get(entry, true) < 0)
            return -1;
        if (entry.flush) {
            FlushVideo(entry.seekSerial);
            return 0;
        }
        AVPacket* packet = entry.packet.get();
        if (!packet->data && packet->size == 0) {
            // End of file: drain the decoder, and let the player check for the end.
            avcodec_send_packet(decoder, nullptr);
            m_decoderNeedsPacket = false;
            if (!m_endReported)
                m_callbacks.reportPosition(*this);
            continue;
        }
        decoder->skip_loop_filter = ShownAtHalfSizeOrLess() ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
        if (avcodec_send_packet(decoder, packet) < 0)
            FFLogger().LogMessage(m_settings.logSender, llInfo, "error while decoding a video packet");
        m_decoderNeedsPacket = false;
    }
}

bool TPlayback::ShownAtHalfSizeOrLess() const
{
    // The picture keeps its aspect inside the drawing size; unknown sizes count as full size.
    const int width = m_live.screenWidth, height = m_live.screenHeight;
    if (width <= 0 || height <= 0 || m_videoWidth <= 0 || m_videoHeight <= 0)
        return false;
    return std::min(2.0 * width / m_videoWidth, 2.0 * height / m_videoHeight) <= 1.0;
}

void TPlayback::FlushVideo(uint32_t seekSerial)
{
    avcodec_flush_buffers(m_videoDecoder.get());
    m_decoderNeedsPacket = true;
    m_flushSeen = true;
    m_videoSerial = seekSerial;
    m_videoDrained = false;
    std::unique_lock lock(m_pictureMutex);
    // The queued pictures belong to the old position; the display drops them.
    m_pictureChanged.wait(lock, [this] { return m_pictureCount == 0 || m_videoQueue.Aborted(); });
    m_faultyPts = m_faultyDts = 0;
    m_lastPtsSeen = m_lastDtsSeen = AV_NOPTS_VALUE;
    m_frameLastPts = NAN;
    m_frameTimer = Now();
    m_skipRatio = 1.0;
    m_skipCounter = 0;
    m_syncMeasureFrom = m_frameTimer + 1.0;
}

int VideoRotation(const AVStream* stream)
{
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise; pictures are shown turned the other way round.
    const double turn = -av_display_rotation_get(matrix);
    if (std::isnan(turn))
        return 0;
    const int quarters = static_cast<int>(std::lround(turn / 90.0));
    return ((quarters % 4) + 4) % 4 * 90;
}

int TPlayback::ConfigureFilters(const AVFrame* frame)
{
    m_filterGraph.reset(avfilter_graph_alloc());
    if (!m_filterGraph)
        return AVERROR(ENOMEM);
    AVStream* stream = m_format->streams[m_videoStream];
    const std::string arguments =
        Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", frame->width, frame->height,
               frame->format, stream->time_base.num, stream->time_base.den,
               frame->sample_aspect_ratio.num, std::max(1, frame->sample_aspect_ratio.den));
    int result = avfilter_graph_create_filter(&m_bufferSource, avfilter_get_by_name("buffer"), "source",
                                              arguments.c_str(), nullptr, m_filterGraph.get());
    if (result < 0)
        return result;
    result = avfilter_graph_create_filter(&m_bufferSink, avfilter_get_by_name("buffersink"), "sink", nullptr,
                                          nullptr, m_filterGraph.get());
    if (result < 0)
        return result;
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    result = av_opt_set_int_list(m_bufferSink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    if (result < 0)
        return result;
    // The picture turned upright, as its display matrix says, before it reaches the sink.
    std::vector<std::pair<const char*, const char*>> turns;
    switch (VideoRotation(stream)) {
    case 90: turns = {{"transpose", "clock"}}; break;
    case 180: turns = {{"hflip", nullptr}, {"vflip", nullptr}}; break;
    case 270: turns = {{"transpose", "cclock"}}; break;
    default: break;
    }
    AVFilterContext* last = m_bufferSource;
    for (const auto& [name, arguments] : turns) {
        AVFilterContext* turn = nullptr;
        result = avfilter_graph_create_filter(&turn, avfilter_get_by_name(name), name, arguments, nullptr,
                                              m_filterGraph.get());
        if (result < 0 || (result = avfilter_link(last, 0, turn, 0)) < 0)
            return result;
        last = turn;
    }
    result = avfilter_link(last, 0, m_bufferSink, 0);
    if (result < 0)
        return result;
    result = avfilter_graph_config(m_filterGraph.get(), nullptr);
    if (result < 0)
        return result;
    m_filterWidth = frame->width;
    m_filterHeight = frame->height;
    m_filterFormat = frame->format;
    m_filterSar = frame->sample_aspect_ratio;
    return 0;
}

int TPlayback::FilterPicture(AVFrame* decoded, AVFrame*)
{
    if (!m_filterGraph || decoded->width != m_filterWidth || decoded->height != m_filterHeight ||
        decoded->format != m_filterFormat || av_cmp_q(decoded->sample_aspect_ratio, m_filterSar) != 0) {
        const int result = ConfigureFilters(decoded);
        if (result < 0) {
            FFLogger().LogMessage(m_settings.logSender, llError, "Cannot configure the video filter graph");
            return result;
        }
    }
    const int result = av_buffersrc_add_frame(m_bufferSource, decoded);
    av_frame_unref(decoded);
    return result;
}

double TPlayback::TargetTime(double pts, uint32_t seekSerial)
{
    // Called with m_pictureMutex held.
    double delay = pts - m_frameLastPts;
    if (std::isnan(delay) || delay <= 0 || delay >= 10)
        delay = m_frameLastDelay;
    else
        m_frameLastDelay = delay;
    m_frameLastPts = pts;
    // The picture is compared with where the master clock will be when the frame timer shows it,
    // not with the picture on screen now: that one's own correction is still in the queue.
    double master = 0;
    if (!m_paused && MasterClockFor(seekSerial, master)) {
        const double now = Now();
        delay = SyncedDelay(delay, pts - (master + m_frameTimer + delay - now));
    }
    m_frameTimer += delay;
    return m_frameTimer;
}

int TPlayback::QueuePicture(AVFrame* picture, double pts, int64_t pos)
{
    double duration = 0;
    {
        std::unique_lock lock(m_pictureMutex);
        // The display keeps up: allow more pictures again.
        if (m_pictureCount > 1 && !m_refreshPending)
            m_skipRatio = std::max(0.95, m_skipRatio * 0.95);
        m_pictureChanged.wait(lock, [this] { return m_pictureCount < kPictureQueueSize || m_videoQueue.Aborted(); });
        if (m_videoQueue.Aborted())
            return -1;
        // The time the picture shows: a picture without one follows the one before. A time of 0
        // is a time (the first picture after a seek to the start), not a missing one.
        if (!std::isnan(pts))
            m_videoClock = pts;
        else
            pts = m_videoClock;
        duration = m_frameDuration * (1 + 0.5 * picture->repeat_pict);
        m_videoClock += duration;
    }
    TPictureSlot& slot = m_pictures[m_pictureWrite];  // the video thread's own slot until queued
    const int64_t hookTime = static_cast<int64_t>(std::llround(pts * 1000000.0)) - m_startTime;
    m_callbacks.hookPicture(picture, hookTime);
    av_frame_unref(slot.picture.get());
    av_frame_move_ref(slot.picture.get(), picture);
    slot.pts = pts;
    slot.duration = duration;
    slot.seekSerial = m_videoSerial;
    slot.pos = pos;
    slot.width = slot.picture->width & ~1;
    slot.height = slot.picture->height & ~1;
    std::lock_guard lock(m_pictureMutex);
    slot.target = TargetTime(pts, slot.seekSerial);
    m_pictureWrite = (m_pictureWrite + 1) % kPictureQueueSize;
    // A picture in an empty queue may be due at once (the first one): the event loop is woken
    // rather than left to the next refresh tick.
    if (++m_pictureCount == 1 && !m_refreshPending.exchange(true))
        m_callbacks.postRefresh();
    return 0;
}

namespace {

// BT.601 studio range, as the pictures use.
void PaletteToYuva(uint32_t argb, uint8_t* yuva)
{
    const int a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    yuva[0] = static_cast<uint8_t>(std::clamp((66 * r + 129 * g + 25 * b + 128) / 256 + 16, 0, 255));
    yuva[1] = static_cast<uint8_t>(std::clamp((-38 * r - 74 * g + 112 * b + 128) / 256 + 128, 0, 255));
    yuva[2] = static_cast<uint8_t>(std::clamp((112 * r - 94 * g - 18 * b + 128) / 256 + 128, 0, 255));
    yuva[3] = static_cast<uint8_t>(a);
}

}  // namespace

void TPlayback::SubtitleThread()
{
    AVStream* stream = m_format->streams[m_subtitleStream];
    for (;;) {
        {
            std::unique_lock lock(m_subtitleMutex);
            m_subtitleChanged.wait(lock, [this] {
                return m_subCount < kSubPictureQueueSize || m_subtitleQueue.Aborted();
            });
        }
        TQueuedPacket entry;
        if (m_subtitleQueue.Get(entry, true) < 0)
            break;
        if (entry.flush) {
            avcodec_flush_buffers(m_subtitleDecoder.get());
            continue;
        }
        AVSubtitle subtitle{};
        int got = 0;
        if (avcodec_decode_subtitle2(m_subtitleDecoder.get(), &subtitle, &got, entry.packet.get()) < 0 || !got)
            continue;
        // Text subtitles have no pictures to blend.
        if (subtitle.format == 0) {
            TSubPicture picture;
            if (subtitle.pts != AV_NOPTS_VALUE)
                picture.pts = subtitle.pts / static_cast<double>(AV_TIME_BASE);
            else if (entry.packet->pts != AV_NOPTS_VALUE)
                picture.pts = entry.packet->pts * av_q2d(stream->time_base);
            picture.startDisplay = subtitle.start_display_time;
            picture.endDisplay = subtitle.end_display_time;
            for (unsigned i = 0; i < subtitle.num_rects; ++i) {
                const AVSubtitleRect* source = subtitle.rects[i];
                if (source->type != SUBTITLE_BITMAP || source->w <= 0 || source->h <= 0)
                    continue;
                TSubPicture::Rect rect;
                rect.x = source->x;
                rect.y = source->y;
                rect.width = source->w;
                rect.height = source->h;
                uint8_t palette[256][4];
                const uint32_t* colours = reinterpret_cast<const uint32_t*>(source->data[1]);
                for (int c = 0; c < 256; ++c)
                    PaletteToYuva(c < source->nb_colors ? colours[c] : 0, palette[c]);
                rect.yuva.resize(static_cast<size_t>(rect.width) * rect.height * 4);
                for (int y = 0; y < rect.height; ++y)
                    for (int x = 0; x < rect.width; ++x)
                        std::copy_n(palette[source->data[0][y * source->linesize[0] + x]], 4,
                                    &rect.yuva[(static_cast<size_t>(y) * rect.width + x) * 4]);
                picture.rects.push_back(std::move(rect));
            }
            std::lock_guard lock(m_subtitleMutex);
            m_subpictures[m_subWrite] = std::move(picture);
            m_subWrite = (m_subWrite + 1) % kSubPictureQueueSize;
            ++m_subCount;
        }
        avsubtitle_free(&subtitle);
    }
}

}  // namespace vantrel
