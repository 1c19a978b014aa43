#include "PieceJoin.h"

#include "media/AVPtr.h"
#include "media/FFUtils.h"
#include "media/OpenMedia.h"

#include <limits>

namespace vantrel::cli {
namespace {

// An input's one stream of a kind, packet by packet.
class TPieceReader {
public:
    // Empty Error() when the file opened and has a stream of `type`.
    TPieceReader(const std::string& file, AVMediaType type) : m_file(file)
    {
        m_input = OpenMediaFile(file, m_error);
        if (!m_input) {
            m_error = file + ": " + m_error;
            return;
        }
        m_stream = av_find_best_stream(m_input.get(), type, -1, -1, nullptr, 0);
        if (m_stream < 0) {
            m_error = file + " has no " + av_get_media_type_string(type) + " stream";
            return;
        }
        const AVStream* stream = Stream();
        m_first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    }

    const std::string& Error() const { return m_error; }
    const AVStream* Stream() const { return m_input->streams[m_stream]; }
    // The stream's first time, in its time base.
    int64_t First() const { return m_first; }

    // The next packet of the stream; false at the end (or a read error, in Error()).
    bool Next(AVPacket& packet)
    {
        for (;;) {
            const int status = av_read_frame(m_input.get(), &packet);
            if (status == AVERROR_EOF)
                return false;
            if (status < 0) {
                m_error = ErrorText(m_file, status);
                return false;
            }
            if (packet.stream_index == m_stream)
                return true;
            av_packet_unref(&packet);
        }
    }

private:
    std::string m_file;
    std::string m_error;
    AVInputContextPtr m_input;
    int m_stream = -1;
    int64_t m_first = 0;
};

// Closes the output's file when the output is given up or done.
struct TOutputFile {
    AVFormatContextPtr Context;
    ~TOutputFile()
    {
        if (Context && Context->pb)
            avio_closep(&Context->pb);
    }
};

AVStream* CopyStream(AVFormatContext& output, const AVStream& from)
{
    AVStream* stream = avformat_new_stream(&output, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, from.codecpar) < 0)
        return nullptr;
    stream->codecpar->codec_tag = 0;
    stream->time_base = from.time_base;
    stream->sample_aspect_ratio = from.sample_aspect_ratio;
    stream->disposition = from.disposition;
    return stream;
}

// What pieces joined by stream copy must share.
struct TPictureKind {
    AVCodecID Codec;
    int Width;
    int Height;
    int Format;
    explicit TPictureKind(const AVCodecParameters& p) : Codec(p.codec_id), Width(p.width), Height(p.height), Format(p.format) {}
    // A pixel format the probe could not read from a piece's first packets does not count.
    bool Fits(const TPictureKind& other) const
    {
        return Codec == other.Codec && Width == other.Width && Height == other.Height &&
               (Format < 0 || other.Format < 0 || Format == other.Format);
    }
};

// How far after the first piece's first picture a piece's first picture goes, in `base`: its
// start's distance from the first piece's start, in whole pictures where the rate is known. The
// first piece starts at the source's start, and its pictures at their first time rounded to a
// picture: a source whose pictures start a little after its sound puts the later pieces on the
// first one's picture times so.
int64_t PieceOffset(int64_t startDistanceUs, AVRational rate, AVRational base)
{
    if (rate.num <= 0 || rate.den <= 0)
        return av_rescale_q(startDistanceUs, AV_TIME_BASE_Q, base);
    const AVRational picture = av_inv_q(rate);
    const int64_t pictures = av_rescale_q_rnd(startDistanceUs, AV_TIME_BASE_Q, picture, AV_ROUND_NEAR_INF);
    return av_rescale_q(pictures, picture, base);
}

}  // namespace

std::string JoinPieces(const std::vector<TPicturePiece>& pictures, const std::optional<std::string>& sound,
                       const std::string& output, const std::string& writeTo)
{
    if (pictures.empty())
        return "no piece to join";
    size_t pieceIndex = 0;
    auto pictureReader = std::make_unique<TPieceReader>(pictures[0].File, AVMEDIA_TYPE_VIDEO);
    if (!pictureReader->Error().empty())
        return pictureReader->Error();
    std::unique_ptr<TPieceReader> soundReader;
    if (sound) {
        soundReader = std::make_unique<TPieceReader>(*sound, AVMEDIA_TYPE_AUDIO);
        if (!soundReader->Error().empty())
            return soundReader->Error();
    }

    TOutputFile file;
    AVFormatContext* context = nullptr;
    if (const int status = avformat_alloc_output_context2(&context, nullptr, nullptr, output.c_str()); status < 0)
        return ErrorText(output, status);
    file.Context.reset(context);
    const TPictureKind firstKind(*pictureReader->Stream()->codecpar);
    AVStream* pictureStream = CopyStream(*context, *pictureReader->Stream());
    AVStream* soundStream = soundReader ? CopyStream(*context, *soundReader->Stream()) : nullptr;
    if (!pictureStream || (soundReader && !soundStream))
        return output + ": out of memory";
    const AVRational pictureBase = pictureReader->Stream()->time_base;
    const AVRational soundBase = soundReader ? soundReader->Stream()->time_base : AVRational{1, 1};
    if (const int status = avio_open(&context->pb, writeTo.c_str(), AVIO_FLAG_WRITE); status < 0)
        return ErrorText(writeTo, status);
    if (const int status = avformat_write_header(context, nullptr); status < 0)
        return ErrorText(output, status);

    // Each piece's first picture goes where the first piece's first picture was, moved on by the
    // piece's start: the pictures keep their place against the sound, converted as one.
    const int64_t origin = pictureReader->First();
    const AVRational rate = pictureReader->Stream()->avg_frame_rate;
    int64_t shift = 0;
    int64_t lastDts = std::numeric_limits<int64_t>::min();
    AVPacketPtr picture(av_packet_alloc());
    AVPacketPtr soundPacket(av_packet_alloc());
    if (!picture || !soundPacket)
        return output + ": out of memory";
    bool havePicture = false;
    bool haveSound = false;
    bool picturesEnded = false;
    bool soundEnded = !soundReader;
    const auto nextPicture = [&]() -> std::string {
        while (!pictureReader->Next(*picture)) {
            if (!pictureReader->Error().empty())
                return pictureReader->Error();
            if (++pieceIndex == pictures.size()) {
                picturesEnded = true;
                return {};
            }
            pictureReader = std::make_unique<TPieceReader>(pictures[pieceIndex].File, AVMEDIA_TYPE_VIDEO);
            if (!pictureReader->Error().empty())
                return pictureReader->Error();
            if (!TPictureKind(*pictureReader->Stream()->codecpar).Fits(firstKind))
                return pictures[pieceIndex].File + " holds other pictures than the first piece";
            shift = origin + PieceOffset(pictures[pieceIndex].StartUs - pictures[0].StartUs, rate, pictureBase) -
                    av_rescale_q(pictureReader->First(), pictureReader->Stream()->time_base, pictureBase);
        }
        av_packet_rescale_ts(picture.get(), pictureReader->Stream()->time_base, pictureBase);
        if (picture->pts != AV_NOPTS_VALUE)
            picture->pts += shift;
        if (picture->dts != AV_NOPTS_VALUE) {
            picture->dts += shift;
            // Across a join the decoding order must still rise.
            if (lastDts != std::numeric_limits<int64_t>::min() && picture->dts <= lastDts)
                picture->dts = lastDts + 1;
            if (picture->pts != AV_NOPTS_VALUE && picture->pts < picture->dts)
                picture->pts = picture->dts;
            lastDts = picture->dts;
        }
        havePicture = true;
        return {};
    };
    const auto nextSound = [&]() -> std::string {
        if (!soundReader->Next(*soundPacket)) {
            soundEnded = true;
            return soundReader->Error();
        }
        haveSound = true;
        return {};
    };
    const auto write = [&](AVPacket& packet, AVStream& stream, AVRational from) -> std::string {
        av_packet_rescale_ts(&packet, from, stream.time_base);
        packet.stream_index = stream.index;
        packet.pos = -1;
        const int status = av_interleaved_write_frame(context, &packet);
        return status < 0 ? ErrorText(output, status) : std::string();
    };
    const auto time = [](const AVPacket& packet, AVRational base) {
        return av_rescale_q(packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts, base, AV_TIME_BASE_Q);
    };

    // The packets of both go out in the order of their times.
    for (;;) {
        if (!havePicture && !picturesEnded)
            if (std::string error = nextPicture(); !error.empty())
                return error;
        if (!haveSound && !soundEnded)
            if (std::string error = nextSound(); !error.empty())
                return error;
        if (!havePicture && !haveSound)
            break;
        const bool pictureFirst =
            havePicture && (!haveSound || time(*picture, pictureBase) <= time(*soundPacket, soundBase));
        if (pictureFirst) {
            havePicture = false;
            if (std::string error = write(*picture, *pictureStream, pictureBase); !error.empty())
                return error;
        } else {
            haveSound = false;
            if (std::string error = write(*soundPacket, *soundStream, soundBase); !error.empty())
                return error;
        }
    }
    if (const int status = av_write_trailer(context); status < 0)
        return ErrorText(output, status);
    if (const int status = avio_closep(&context->pb); status < 0)
        return ErrorText(writeTo, status);
    return {};
}

}  // namespace vantrel::cli
