// TStreamDecoder: the decoder of one input stream: opens the codec when an output needs the
// stream's frames, turns packets into frames (or subtitles), and closes the codec when the run
// that opened it ends. The codec context itself belongs to the input file's stream settings,
// where OpenInput filled it from the probed stream parameters.
#pragma once

#include "media/AVPtr.h"

#include <functional>
#include <memory>

namespace vantrel {

class TStreamDecoder {
public:
    // Takes each decoded frame; it may replace the frame with another one.
    using FrameHandler = std::function<void(AVFramePtr& frame)>;

    void Bind(AVCodecContext* codec, const AVCodec* forced)
    {
        m_codec = codec;
        m_forced = forced;
    }
    AVCodecContext* Context() const { return m_codec; }

    bool IsOpen() const { return avcodec_is_open(m_codec) != 0; }
    // The decoder named for the stream, else the libraries' one for its codec; null when none.
    const AVCodec* Find() const;
    // Opens the codec with `decoder`; 0 or the library's error. The codec closes with this object.
    int Open(const AVCodec* decoder);

    // Sends a packet (null: the end of the stream) and hands out every frame it completes.
    // Negative when the decoder refused the packet or failed.
    int Decode(const AVPacket* packet, const FrameHandler& handle);
    // A subtitle packet; negative on failure, else whether a subtitle came out.
    int DecodeSubtitle(const AVPacket& packet, AVSubtitle& subtitle);
    // Forgets what the decoder holds, for the next input's packets.
    void Flush() { avcodec_flush_buffers(m_codec); }

private:
    struct Closer {
        void operator()(AVCodecContext* codec) const { avcodec_close(codec); }
    };
    AVCodecContext* m_codec = nullptr;
    const AVCodec* m_forced = nullptr;
    std::unique_ptr<AVCodecContext, Closer> m_opened;  // set while this decoder has the codec open
};

}  // namespace vantrel
