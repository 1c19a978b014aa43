// Decoding one input stream's packets.
#include "engine/StreamDecoder.h"

namespace vantrel {

const AVCodec* TStreamDecoder::Find() const
{
    // The decoder forced at Bind wins over the library's lookup by codec id.
    return m_forced ? m_forced : avcodec_find_decoder(m_codec->codec_id);
}

int TStreamDecoder::Open(const AVCodec* decoder)
{
    const int result = avcodec_open2(m_codec, decoder, nullptr);
    // The closer takes the context only on success, so a failed open is never closed by this
    // object.
    if (result >= 0)
        m_opened.reset(m_codec);
    return result;
}

int TStreamDecoder::Decode(const AVPacket* packet, const FrameHandler& handle)
{
    int result = avcodec_send_packet(m_codec, packet);
    // End of stream is accepted, so a drain request after the decoder has ended still collects
    // what is left.
    if (result < 0 && result != AVERROR_EOF)
        return -1;
    for (;;) {
        // A new frame for each pass, because the handler may keep or replace the frame it is
        // given.
        AVFramePtr frame = MakeFrame();
        result = avcodec_receive_frame(m_codec, frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return -1;
        handle(frame);
    }
}

int TStreamDecoder::DecodeSubtitle(const AVPacket& packet, AVSubtitle& subtitle)
{
    int gotSubtitle = 0;
    // The library's declaration lacks const; the packet is not changed.
    if (avcodec_decode_subtitle2(m_codec, &subtitle, &gotSubtitle, const_cast<AVPacket*>(&packet)) < 0)
        return -1;
    return gotSubtitle;
}

}  // namespace vantrel
