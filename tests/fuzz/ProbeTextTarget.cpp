// Fuzz target: the probe's information text, which the media-information dialog cuts values
// out of. A container description is made up from the bytes (streams with any codec, time
// bases, rates, times, sizes, channel counts, metadata and programs, values no demuxer would
// give) and described; the number texts also take the raw values.
#include "FuzzSupport.h"

#include "media/AVProbe.h"
#include "media/AVPtr.h"
#include "media/ProbeInfoText.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cstring>

using namespace vantrel;

namespace {

// Reads four bytes big-endian, and missing bytes count as zero. The bytes 00 00 01 02 give 258,
// and four FF bytes give -1.
int32_t Int32(fuzz::ByteReader& reader)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | reader.Byte();
    return static_cast<int32_t>(value);
}

// Joins two 32-bit reads into one 64-bit value; the casts through uint32_t keep a negative half
// from sign-extending over the other half.
int64_t Int64(fuzz::ByteReader& reader)
{
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(Int32(reader))) << 32 |
                                static_cast<uint32_t>(Int32(reader)));
}

// The numerator is read before the denominator, because braced-list elements are evaluated in
// order. The denominator may be zero or negative.
AVRational Rational(fuzz::ByteReader& reader) { return {Int32(reader), Int32(reader)}; }

// Adds zero to three entries and skips empty keys. With flags 0, a repeated key replaces the
// earlier value.
void AddMetadata(fuzz::ByteReader& reader, AVDictionary** metadata)
{
    const int count = reader.Byte() % 4;
    for (int n = 0; n < count; ++n) {
        const std::string key = reader.Text(12);
        const std::string value = reader.Text(40);
        if (!key.empty())
            av_dict_set(metadata, key.c_str(), value.c_str(), 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitLibraries();
    fuzz::ByteReader reader(data, size);
    static const char* const kFormats[] = {"mpegts", "matroska", "mov", "avi", "mp3", "flv"};
    AVFormatContextPtr context(avformat_alloc_context());
    const uint8_t formatPick = reader.Byte();
    // Bytes 0 to 5 choose a demuxer; any other byte leaves iformat null, so the probe gets a
    // context with no input format.
    context->iformat = formatPick < 6 ? av_find_input_format(kFormats[formatPick]) : nullptr;
    context->duration = Int64(reader);
    context->start_time = Int64(reader);
    context->bit_rate = Int64(reader);
    AddMetadata(reader, &context->metadata);

    // Zero to four streams.
    const int streams = reader.Byte() % 5;
    for (int s = 0; s < streams; ++s) {
        AVStream* stream = avformat_new_stream(context.get(), nullptr);
        if (!stream)
            return 0;
        AVCodecParameters* codec = stream->codecpar;
        // Byte % 6 - 1 gives -1..4, which covers AVMEDIA_TYPE_UNKNOWN and video, audio, data,
        // subtitle and attachment.
        codec->codec_type = static_cast<AVMediaType>(reader.Byte() % 6 - 1);
        // Masking to 17 bits gives ids from 0 to 131071, including values that no codec has.
        codec->codec_id = static_cast<AVCodecID>(Int32(reader) & 0x1ffff);
        codec->codec_tag = static_cast<uint32_t>(Int32(reader));
        codec->width = Int32(reader);
        codec->height = Int32(reader);
        // The remainder keeps the sign of the dividend, so the format lies in -299..299; for
        // example -301 gives -1.
        codec->format = Int32(reader) % 300;
        codec->sample_rate = Int32(reader);
        codec->bit_rate = Int64(reader);
        codec->sample_aspect_ratio = Rational(reader);
        // Any existing layout is released before a default layout with 0 to 64 channels is set.
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_default(&codec->ch_layout, reader.Byte() % 65);
        stream->id = Int32(reader);
        stream->time_base = Rational(reader);
        stream->sample_aspect_ratio = Rational(reader);
        stream->avg_frame_rate = Rational(reader);
        stream->r_frame_rate = Rational(reader);
        stream->start_time = Int64(reader);
        stream->duration = Int64(reader);
        AddMetadata(reader, &stream->metadata);
    }
    // A program is made only when at least one stream exists and the next byte is odd.
    if (streams > 0 && reader.Byte() % 2) {
        AVProgram* program = av_new_program(context.get(), Int32(reader));
        const int members = reader.Byte() % 4;
        for (int m = 0; m < members && program; ++m)
            av_program_add_stream_index(context.get(), program->id, reader.Byte() % (streams + 1));
        if (program)
            AddMetadata(reader, &program->metadata);
    }

    TAVProbe probe;
    probe.AttachContext(context.get());
    (void)probe.InfoText();
    TFileStreamInfo file;
    probe.GetFileStreamInfo(file);
    // Goes from -1 through streams - 1.
    for (int index = -1; index < streams; ++index) {
        TAudioStreamInfo audio;
        probe.GetAudioStreamInfo(index, audio);
        TVideoStreamInfo video;
        probe.GetVideoStreamInfo(index, video);
    }
    probe.Close();

    double rate;
    const int64_t raw = Int64(reader);
    // The eight bytes are copied bit for bit into the double, so any pattern, including NaN and
    // infinities, reaches RateText.
    std::memcpy(&rate, &raw, sizeof rate);
    (void)RateText(rate, "fps");
    (void)TimeBaseText(Rational(reader));
    (void)SecondsText(Int64(reader));
    (void)MetadataKeyName(reader.Text(8));
    return 0;
}
