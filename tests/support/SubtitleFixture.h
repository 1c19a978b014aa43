// SubtitleFixture: a transport stream of DVB (bitmap) subtitles, made with the libraries because
// the ffmpeg CLI cannot draw text into bitmaps; and ffprobe's count of the shown subtitles.
#pragma once

#include "support/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vantrel::test {

// `count` subtitles, one 64x16 four-colour rectangle each, shown for one second every 1.5 s.
inline bool WriteDvbSubtitleFile(const std::string& path, int count)
{
    // Each step runs only when the ones before succeeded; `ok` carries the first failure to the
    // shared cleanup at the end, which frees whatever was allocated.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVB_SUBTITLE);
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFormatContext* file = nullptr;
    bool ok = encoder && avformat_alloc_output_context2(&file, nullptr, "mpegts", path.c_str()) >= 0;
    AVStream* stream = ok ? avformat_new_stream(file, nullptr) : nullptr;
    if (stream) {
        encoder->width = 720;
        encoder->height = 576;
        // Milliseconds, the same unit as end_display_time below.
        encoder->time_base = AVRational{1, 1000};
        ok = avcodec_open2(encoder, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
             avio_open(&file->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(file, nullptr) >= 0;
    }
    // One scratch buffer for every encoded subtitle; avcodec_encode_subtitle returns the bytes it
    // wrote, or a negative error.
    std::vector<uint8_t> buffer(1 << 16);
    for (int n = 0; ok && n < count; ++n) {
        AVSubtitle subtitle{};
        subtitle.end_display_time = 1000;
        // In AV_TIME_BASE (microsecond) units: n = 0 starts at 0.5 s, n = 1 at 2.0 s, n = 2 at 3.5
        // s.
        subtitle.pts = static_cast<int64_t>((0.5 + 1.5 * n) * AV_TIME_BASE);
        subtitle.num_rects = 1;
        subtitle.rects = static_cast<AVSubtitleRect**>(av_mallocz(sizeof(AVSubtitleRect*)));
        AVSubtitleRect* rect = subtitle.rects[0] = static_cast<AVSubtitleRect*>(av_mallocz(sizeof(AVSubtitleRect)));
        rect->type = SUBTITLE_BITMAP;
        rect->x = 100;
        rect->y = 400;
        rect->w = 64;
        rect->h = 16;
        rect->nb_colors = 4;
        rect->linesize[0] = rect->w;
        rect->data[0] = static_cast<uint8_t*>(av_malloc(rect->w * rect->h));
        for (int i = 0; i < rect->w * rect->h; ++i)
            rect->data[0][i] = static_cast<uint8_t>((i / 8 + n) % 4);
        const uint32_t palette[4] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFFFF0000};
        rect->data[1] = static_cast<uint8_t*>(av_malloc(sizeof palette));
        std::memcpy(rect->data[1], palette, sizeof palette);
        const int size = avcodec_encode_subtitle(encoder, buffer.data(), static_cast<int>(buffer.size()), &subtitle);
        // A size of zero or below allocates no packet, so `ok` turns false and the loop stops.
        AVPacket* packet = size > 0 ? av_packet_alloc() : nullptr;
        ok = packet && av_new_packet(packet, size) >= 0;
        if (ok) {
            std::memcpy(packet->data, buffer.data(), size);
            // From microseconds to the time base the muxer chose in avformat_write_header; with
            // the transport stream's 1/90000, 0.5 s becomes 45000.
            packet->pts = packet->dts = av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, stream->time_base);
            packet->duration = av_rescale_q(1000, AVRational{1, 1000}, stream->time_base);
            ok = av_interleaved_write_frame(file, packet) >= 0;
        }
        // Both are freed on every pass, after success or failure; avsubtitle_free releases the
        // rectangle arrays and bitmaps allocated above.
        av_packet_free(&packet);
        avsubtitle_free(&subtitle);
    }
    // The trailer is written only when every subtitle was written.
    if (ok)
        ok = av_write_trailer(file) >= 0;
    if (file) {
        avio_closep(&file->pb);
        avformat_free_context(file);
    }
    avcodec_free_context(&encoder);
    return ok;
}

// How many subtitles of the file's first subtitle stream show at least one rectangle.
inline int SubtitlesWithRectangles(const std::string& file)
{
    int shown = 0;
    // ffprobe prints one num_rects value per subtitle frame; Lines drops empty lines, and a line
    // that is not a number reads as 0 and is not counted.
    for (const std::string& line : Lines(RunCommand("ffprobe -v error -select_streams s:0 -show_frames "
                                                    "-show_entries subtitle=num_rects -of csv=p=0 " +
                                                    ShellQuote(file))))
        shown += std::atoi(line.c_str()) > 0;
    return shown;
}

}  // namespace vantrel::test
