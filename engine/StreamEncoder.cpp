// Encoding one output stream's frames into packets.
#include "engine/StreamEncoder.h"

#include "engine/FFmpegException.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <cstring>

namespace vantrel {

TStreamEncoder::~TStreamEncoder()
{
    // The codec closes first, while the pass-two statistics it may read are still held.
    m_opened.reset();
    // The codec keeps no pointer to statistics that go with this encoder.
    if (m_codec && m_passTwoLog && m_codec->stats_in == reinterpret_cast<char*>(m_passTwoLog.get()))
        m_codec->stats_in = nullptr;
}

void TStreamEncoder::UsePassTwoLog(AVBufferPtr statistics)
{
    m_passTwoLog = std::move(statistics);
    // The codec reads the statistics from the buffer this encoder holds, so the buffer stays alive
    // while the codec is open.
    m_codec->stats_in = reinterpret_cast<char*>(m_passTwoLog.get());
}

int TStreamEncoder::Open(const AVCodec* encoder)
{
    const int result = avcodec_open2(m_codec, encoder, nullptr);
    if (result >= 0)
        m_opened.reset(m_codec);
    return result;
}

bool TStreamEncoder::OpenAmrNb()
{
    // A bit rate of 0 means none is set, and the adapter starts at 12200 bit/s.
    m_amrNb = std::make_unique<AmrNbEncoder>(m_codec->bit_rate ? m_codec->bit_rate : 12200);
    if (!m_amrNb->Valid())
        return false;
    // The codec's rate is replaced by the chosen mode's actual rate.
    m_codec->bit_rate = m_amrNb->ModeBitRate();
    return true;
}

void TStreamEncoder::Drain(const PacketHandler& deliver)
{
    // The flag guards against a second end-of-stream frame being sent to the encoder.
    if (m_drained)
        return;
    Encode(nullptr, deliver);
    m_drained = true;
}

void TStreamEncoder::EncodeAmrNb(const AVFrame& frame, const PacketHandler& deliver)
{
    const std::vector<uint8_t> bytes = m_amrNb->Encode(reinterpret_cast<const int16_t*>(frame.data[0]));
    AVPacketPtr packet = MakePacket();
    // An empty encoding or a failed allocation both end the run with the same error.
    if (bytes.empty() || av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0)
        throw FFmpegException("Audio encoding failed");
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->pts = packet->dts = frame.pts;
    // Duration is in samples; every AMR-NB packet is a key packet.
    packet->duration = frame.nb_samples;
    packet->flags |= AV_PKT_FLAG_KEY;
    deliver(*packet);
}

void TStreamEncoder::Encode(const AVFrame* frame, const PacketHandler& deliver)
{
    if (m_amrNb) {
        if (frame)
            EncodeAmrNb(*frame, deliver);
        return;  // no delay to drain
    }
    const bool audio = m_codec->codec_type == AVMEDIA_TYPE_AUDIO;
    const char* failure = audio ? "Audio encoding failed" : "Video encoding failed";
    int result = avcodec_send_frame(m_codec, frame);
    // When draining, end of stream is accepted: the encoder had already been drained.
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF))
        throw FFmpegException(failure);
    // One packet is reused: each receive replaces its contents, so a handler that keeps data must
    // copy it before the next pass.
    AVPacketPtr packet = MakePacket();
    for (;;) {
        result = avcodec_receive_packet(m_codec, packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        if (result < 0)
            throw FFmpegException(failure);
        if (!audio)
            NotePicture(*packet);
        deliver(*packet);
    }
}

void TStreamEncoder::NotePicture(const AVPacket& packet)
{
    size_t size = 0;
    // The side data holds a 32-bit little-endian quality followed by a picture-type byte. Shorter
    // data is ignored and the previous values stay.
    if (const uint8_t* stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
        stats && size >= 5) {
        m_quality = static_cast<float>(AV_RL32(stats));
        m_pictureType = static_cast<AVPictureType>(stats[4]);
    }
    // In pass one the encoder's statistics for each picture packet are appended to the log.
    if (m_statsLog && m_codec->stats_out)
        std::fputs(m_codec->stats_out, m_statsLog);
}

}  // namespace vantrel
