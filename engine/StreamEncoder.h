// TStreamEncoder: the encoder of one output stream: the library's, or the engine's AMR-NB
// adapter where the libraries lack that encoder.
//
// It opens the codec, turns frames into packets in the codec's time base, keeps what the
// packets tell of the pictures (quality, picture type), writes the two-pass statistics, and
// closes the codec when the run that opened it ends. The codec context itself belongs to the
// output file's stream settings: in join mode the groups of output streams share it, and the
// first group's encoder opens it.
#pragma once

#include "media/AVPtr.h"
#include "engine/AmrNbEncoder.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace vantrel {

class TStreamEncoder {
public:
    // Takes each packet the encoder makes, in the codec's time base.
    using PacketHandler = std::function<void(AVPacket& packet)>;

    TStreamEncoder() = default;
    TStreamEncoder(TStreamEncoder&&) noexcept = default;
    TStreamEncoder& operator=(TStreamEncoder&&) noexcept = default;
    ~TStreamEncoder();

    void Bind(AVCodecContext* codec) { m_codec = codec; }
    // Pass 1: the statistics go to `log` (a file owned by the job's run logs).
    void UsePassOneLog(std::FILE* log) { m_statsLog = log; }
    // Pass 2: the statistics of pass 1, kept for the codec until this encoder ends.
    void UsePassTwoLog(AVBufferPtr statistics);

    // Opens the library encoder; 0 or the library's error. The codec closes with this object.
    int Open(const AVCodec* encoder);
    // Starts the AMR-NB adapter in place of a library encoder, at the mode nearest the
    // codec's bit rate (12.2 kbit/s when none is set); false when it did not start.
    bool OpenAmrNb();
    bool IsAmrNb() const { return m_amrNb != nullptr; }

    // Encodes one frame, or drains the encoder (frame null), handing out every packet made.
    void Encode(const AVFrame* frame, const PacketHandler& deliver);
    // Drains the encoder once; later calls do nothing.
    void Drain(const PacketHandler& deliver);
    bool Drained() const { return m_drained; }

    float Quality() const { return m_quality; }              // of the last picture, in lambda units
    AVPictureType PictureType() const { return m_pictureType; }

private:
    struct Closer {
        void operator()(AVCodecContext* codec) const { avcodec_close(codec); }
    };
    void EncodeAmrNb(const AVFrame& frame, const PacketHandler& deliver);
    // What a packet of a picture tells: its quality and type, and the two-pass statistics.
    void NotePicture(const AVPacket& packet);

    AVCodecContext* m_codec = nullptr;
    // Declared before m_opened: the codec closes before the statistics it may read are freed.
    AVBufferPtr m_passTwoLog;
    std::unique_ptr<AVCodecContext, Closer> m_opened;  // set while this encoder has the codec open
    std::unique_ptr<AmrNbEncoder> m_amrNb;
    std::FILE* m_statsLog = nullptr;
    bool m_drained = false;
    float m_quality = 0;
    AVPictureType m_pictureType = AV_PICTURE_TYPE_NONE;
};

}  // namespace vantrel
