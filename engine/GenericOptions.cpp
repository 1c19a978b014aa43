/*
 * Holds option defaults on stand-alone codec, container and scaler contexts until real contexts
 * exist, then copies them across. Create must run first, since Set and the private-option setters
 * do nothing while Exists is false. Set picks a holder by asking the video holder whether the name
 * carries a media type's flag, falls back to the container and then the scaler, and finally tries
 * a one-letter media prefix. Accepted names go into one shared list. Encoder and muxer private
 * holders are made on first use, cached by name, and read back only through their own name lists;
 * the Apply functions replay just those recorded names into a target.
 */
#include "engine/GenericOptions.h"

#include "media/FFmpegLogger.h"
#include "engine/OptionValues.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>

namespace vantrel {
namespace {

// Copies the options named in `names` that `source` declares with all of `flags` into `target`,
// when `target` declares them too. Numbers travel as numbers, so no value is lost to text.
void CopyNamedOptions(void* source, void* target, const std::vector<std::string>& names, int flags)
{
    // The flags filter applies only to the lookup in `source`; `target` merely has to declare the
    // name with any flags, otherwise the name is skipped.
    for (const std::string& name : names) {
        // av_opt_find returns only an option that has all of `flags` set, so a name recorded for
        // another direction or media type is passed over here.
        const AVOption* option = av_opt_find(source, name.c_str(), nullptr, flags, 0);
        if (!option || !av_opt_find(target, name.c_str(), nullptr, 0, 0))
            continue;
        // The declared type selects a matching getter and setter pair; pixel and sample formats
        // are plain integers to these calls, so they use the integer path.
        switch (option->type) {
        case AV_OPT_TYPE_FLAGS:
        case AV_OPT_TYPE_INT:
        case AV_OPT_TYPE_INT64:
        case AV_OPT_TYPE_UINT64:
        case AV_OPT_TYPE_BOOL:
        case AV_OPT_TYPE_DURATION:
        case AV_OPT_TYPE_PIXEL_FMT:
        case AV_OPT_TYPE_SAMPLE_FMT: {
            int64_t number = 0;
            if (av_opt_get_int(source, name.c_str(), 0, &number) >= 0)
                av_opt_set_int(target, name.c_str(), number, 0);
            break;
        }
        case AV_OPT_TYPE_DOUBLE:
        case AV_OPT_TYPE_FLOAT: {
            double number = 0;
            if (av_opt_get_double(source, name.c_str(), 0, &number) >= 0)
                av_opt_set_double(target, name.c_str(), number, 0);
            break;
        }
        case AV_OPT_TYPE_RATIONAL:
        case AV_OPT_TYPE_VIDEO_RATE: {
            AVRational number{0, 1};
            if (av_opt_get_q(source, name.c_str(), 0, &number) >= 0)
                av_opt_set_q(target, name.c_str(), number, 0);
            break;
        }
        // The getter hands back a copy of the dictionary and the setter copies it again, so the
        // copy is freed whether or not the set succeeded.
        case AV_OPT_TYPE_DICT: {
            AVDictionary* dictionary = nullptr;
            if (av_opt_get_dict_val(source, name.c_str(), 0, &dictionary) >= 0)
                av_opt_set_dict_val(target, name.c_str(), dictionary, 0);
            av_dict_free(&dictionary);
            break;
        }
        // Any other type travels as text; av_opt_get allocates the string, and it is freed on
        // every path.
        default: {
            uint8_t* text = nullptr;
            if (av_opt_get(source, name.c_str(), 0, &text) >= 0 && text)
                av_opt_set(target, name.c_str(), reinterpret_cast<const char*>(text), 0);
            av_free(text);
            break;
        }
        }
    }
}

// A null object counts as not declaring the name, so a missing holder is simply skipped.
bool Declares(void* object, const std::string& name, int flags = 0)
{
    return object && av_opt_find(object, name.c_str(), nullptr, flags, 0) != nullptr;
}

void ReportInvalidValue(const std::string& name, const std::string& value)
{
    av_log(nullptr, AV_LOG_ERROR, "Invalid value \"%s\" for option \"%s\"\n", value.c_str(), name.c_str());
}

}  // namespace

// Data and attachment get 0, and a lookup with no flags matches any option. So in Set, a name the
// video holder declares at all, for example "g", is also written to the data and attachment
// holders.
int TGenericOptions::MediaTypeFlag(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return AV_OPT_FLAG_VIDEO_PARAM;        // 16
    case AVMEDIA_TYPE_AUDIO: return AV_OPT_FLAG_AUDIO_PARAM;        // 8
    case AVMEDIA_TYPE_SUBTITLE: return AV_OPT_FLAG_SUBTITLE_PARAM;  // 32
    default: return 0;                                              // data, attachment
    }
}

// Freeing first makes repeated calls start over, and it drops recorded names and private holders.
// Each holder's codec_type equals its array index, which relies on the media types being numbered
// 0 to 4.
void TGenericOptions::Create(int scalerFlags)
{
    Free();
    for (int type = 0; type < kCodecHolders; ++type) {
        m_codecs[type].reset(avcodec_alloc_context3(nullptr));
        if (m_codecs[type])
            m_codecs[type]->codec_type = static_cast<AVMediaType>(type);
    }
    m_format.reset(avformat_alloc_context());
    m_scaler.reset(sws_alloc_context());
    if (m_scaler) {
        for (const char* size : {"srcw", "srch", "dstw", "dsth"})
            av_opt_set_int(m_scaler.get(), size, 16, 0);
        av_opt_set_int(m_scaler.get(), "src_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(m_scaler.get(), "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(m_scaler.get(), "sws_flags", scalerFlags, 0);
    }
    // Holders are all or nothing: if any allocation failed, everything is freed and Exists stays
    // false before the throw.
    if (!m_format || !m_scaler || std::any_of(std::begin(m_codecs), std::end(m_codecs), [](auto& c) { return !c; })) {
        Free();
        throw std::bad_alloc();
    }
}

void TGenericOptions::Free()
{
    for (auto& codec : m_codecs)
        codec.reset();
    m_format.reset();
    m_scaler.reset();
    m_names.clear();
    m_encoders.clear();
    m_muxers.clear();
}

AVCodecContext* TGenericOptions::Codec(AVMediaType type) const
{
    // AVMEDIA_TYPE_UNKNOWN (-1) and any value past the five holders give null, which the callers
    // treat as no holder.
    return type >= 0 && type < kCodecHolders ? m_codecs[type].get() : nullptr;
}

int TGenericOptions::ScalerFlags(int fallback) const
{
    // With no scaler holder the fallback is returned unchanged.
    int64_t flags = fallback;
    if (m_scaler)
        av_opt_get_int(m_scaler.get(), "sws_flags", 0, &flags);
    return static_cast<int>(flags);
}

// Keeps the names unique and in first-set order, which is the order the Apply functions copy them
// in.
void TGenericOptions::Record(const std::string& name)
{
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
        m_names.push_back(name);
}

bool TGenericOptions::Set(const std::string& name, const std::string& value)
{
    if (!Exists() || TrimText(name).empty() || TrimText(value).empty())
        return false;
    bool declared = false;
    int result = 0;
    std::string recorded = name;
    // The video holder answers for every media type: all codec holders share one class.
    for (int type = 0; type < kCodecHolders && result >= 0; ++type) {
        if (Declares(m_codecs[AVMEDIA_TYPE_VIDEO].get(), name, MediaTypeFlag(static_cast<AVMediaType>(type)))) {
            declared = true;
            result = av_opt_set(m_codecs[type].get(), name.c_str(), value.c_str(), 0);
        }
    }
    // The container and the scaler are consulted only when no codec holder took the name, and the
    // container first. A name both declare lands on the container alone.
    for (void* holder : {static_cast<void*>(m_format.get()), static_cast<void*>(m_scaler.get())}) {
        if (!declared && Declares(holder, name)) {
            declared = true;
            result = av_opt_set(holder, name.c_str(), value.c_str(), 0);
        }
    }
    // For example "ab" is not declared anywhere, so the audio holder is asked for "b". "b" is what
    // gets recorded, so ApplyCodec later copies "b".
    if (!declared && name.size() > 1) {
        // "ab", "vb", "sdebug": the rest of the name on the holder of that media type.
        const AVMediaType type = name[0] == 'a'   ? AVMEDIA_TYPE_AUDIO
                                 : name[0] == 'v' ? AVMEDIA_TYPE_VIDEO
                                 : name[0] == 's' ? AVMEDIA_TYPE_SUBTITLE
                                                  : AVMEDIA_TYPE_UNKNOWN;
        const std::string rest = name.substr(1);
        if (type != AVMEDIA_TYPE_UNKNOWN && Declares(Codec(type), rest)) {
            declared = true;
            recorded = rest;
            result = av_opt_set(Codec(type), rest.c_str(), value.c_str(), 0);
        }
    }
    if (!declared)
        return false;
    // Nothing is recorded for a rejected value, so it never reaches a real context.
    if (result < 0) {
        ReportInvalidValue(name, value);
        return false;
    }
    Record(recorded);
    // A nonzero debug field on the video or container holder raises the logger to debug level;
    // nothing here lowers it again.
    if (m_codecs[AVMEDIA_TYPE_VIDEO]->debug || m_format->debug)
        FFLogger().SetLogLevel(llDebug);
    return true;
}

// Unknown encoders and those without a private class return null and are not cached, so each later
// call looks them up again.
TGenericOptions::PrivateHolder* TGenericOptions::EncoderHolder(const std::string& encoder)
{
    if (!Exists())
        return nullptr;
    if (auto it = m_encoders.find(encoder); it != m_encoders.end())
        return &it->second;
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec || !codec->priv_class)
        return nullptr;
    PrivateHolder holder;
    holder.codec.reset(avcodec_alloc_context3(codec));  // allocates the private options with defaults
    if (!holder.codec || !holder.codec->priv_data)
        return nullptr;
    // Map nodes do not move, so the returned pointer stays valid until Free clears the map.
    return &m_encoders.emplace(encoder, std::move(holder)).first->second;
}

TGenericOptions::PrivateHolder* TGenericOptions::MuxerHolder(const std::string& muxer)
{
    if (!Exists())
        return nullptr;
    if (auto it = m_muxers.find(muxer); it != m_muxers.end())
        return &it->second;
    const AVOutputFormat* format = av_guess_format(muxer.c_str(), nullptr, nullptr);
    if (!format || !format->priv_class)
        return nullptr;
    AVFormatContext* context = nullptr;
    // The holder takes ownership before the priv_data check, so an early return still frees the
    // context.
    if (avformat_alloc_output_context2(&context, format, nullptr, nullptr) < 0 || !context)
        return nullptr;
    PrivateHolder holder;
    holder.format.reset(context);
    if (!context->priv_data)
        return nullptr;
    return &m_muxers.emplace(muxer, std::move(holder)).first->second;
}

TGenericOptions::PrivateResult TGenericOptions::SetPrivate(PrivateHolder* holder, const std::string& name,
                                                           const std::string& value)
{
    // Undeclared covers both a missing holder and a name outside that class's private options;
    // only a declared name whose value fails is Rejected.
    if (!holder || !Declares(holder->PrivateData(), name))
        return PrivateResult::Undeclared;
    if (av_opt_set(holder->PrivateData(), name.c_str(), value.c_str(), 0) < 0) {
        ReportInvalidValue(name, value);
        return PrivateResult::Rejected;
    }
    if (std::find(holder->names.begin(), holder->names.end(), name) == holder->names.end())
        holder->names.push_back(name);
    return PrivateResult::Set;
}

TGenericOptions::PrivateResult TGenericOptions::SetEncoderOption(const std::string& encoder, const std::string& name,
                                                                 const std::string& value)
{
    return SetPrivate(EncoderHolder(encoder), name, value);
}

TGenericOptions::PrivateResult TGenericOptions::SetMuxerOption(const std::string& muxer, const std::string& name,
                                                               const std::string& value)
{
    return SetPrivate(MuxerHolder(muxer), name, value);
}

// Reads the current dictionary, adds one entry and writes the whole dictionary back, so entries
// build up across calls. For example "a=1" then "b=2" yield both, and setting "a" again replaces
// its value.
TGenericOptions::PrivateResult TGenericOptions::AddEncoderDictEntry(const std::string& encoder, const std::string& option,
                                                                    const std::string& key, const std::string& value)
{
    PrivateHolder* holder = EncoderHolder(encoder);
    void* data = holder ? holder->PrivateData() : nullptr;
    const AVOption* found = data ? av_opt_find(data, option.c_str(), nullptr, 0, 0) : nullptr;
    if (!found || found->type != AV_OPT_TYPE_DICT)
        return PrivateResult::Undeclared;
    AVDictionary* dictionary = nullptr;
    av_opt_get_dict_val(data, option.c_str(), 0, &dictionary);
    const bool ok = av_dict_set(&dictionary, key.c_str(), value.c_str(), 0) >= 0 &&
                    av_opt_set_dict_val(data, option.c_str(), dictionary, 0) >= 0;
    av_dict_free(&dictionary);
    if (!ok)
        return PrivateResult::Rejected;
    if (std::find(holder->names.begin(), holder->names.end(), option) == holder->names.end())
        holder->names.push_back(option);
    return PrivateResult::Set;
}

std::string TGenericOptions::PrivateValue(const PrivateHolder* holder, const std::string& name)
{
    // Only names recorded by a successful set are read back, so an untouched private option gives
    // "" even though it has a default.
    if (!holder || std::find(holder->names.begin(), holder->names.end(), name) == holder->names.end())
        return {};
    uint8_t* text = nullptr;
    std::string result;
    if (av_opt_get(holder->PrivateData(), name.c_str(), 0, &text) >= 0 && text)
        result = reinterpret_cast<const char*>(text);
    av_free(text);
    return result;
}

std::string TGenericOptions::EncoderOption(const std::string& encoder, const std::string& name) const
{
    const auto it = m_encoders.find(encoder);
    return PrivateValue(it == m_encoders.end() ? nullptr : &it->second, name);
}

std::string TGenericOptions::MuxerOption(const std::string& muxer, const std::string& name) const
{
    const auto it = m_muxers.find(muxer);
    return PrivateValue(it == m_muxers.end() ? nullptr : &it->second, name);
}

// Values go through PrivateValue as text, and av_dict_set overwrites any entry of the same name
// already in `options`.
void TGenericOptions::AddEncoderOptions(const std::string& encoder, AVDictionary** options) const
{
    const auto it = m_encoders.find(encoder);
    if (it == m_encoders.end())
        return;
    for (const std::string& name : it->second.names)
        av_dict_set(options, name.c_str(), PrivateValue(&it->second, name).c_str(), 0);
}

void TGenericOptions::ApplyCodec(AVCodecContext* target, AVMediaType type, bool encoding) const
{
    AVCodecContext* holder = Codec(type);
    if (!holder || !target)
        return;
    const int direction = encoding ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    // For data and attachment the media flag is 0, so only the direction filters which recorded
    // names are copied.
    CopyNamedOptions(holder, target, m_names, MediaTypeFlag(type) | direction);
    if (!encoding || !target->codec || !target->priv_data)
        return;
    // The private holder is found by the target codec's name, so options set under any other
    // spelling of the encoder are not applied.
    if (const auto it = m_encoders.find(target->codec->name); it != m_encoders.end())
        CopyNamedOptions(it->second.PrivateData(), target->priv_data, it->second.names, AV_OPT_FLAG_ENCODING_PARAM);
}

void TGenericOptions::ApplyFormat(AVFormatContext* target, bool encoding) const
{
    if (!m_format || !target)
        return;
    // Container options are filtered only by direction; there is no media-type flag at this level.
    CopyNamedOptions(m_format.get(), target, m_names,
                     encoding ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM);
    if (!encoding || !target->oformat || !target->priv_data)
        return;
    // The lookup uses the muxer's own short name, so a holder made under a different name passed
    // to av_guess_format is not matched.
    if (const auto it = m_muxers.find(target->oformat->name); it != m_muxers.end())
        CopyNamedOptions(it->second.PrivateData(), target->priv_data, it->second.names, AV_OPT_FLAG_ENCODING_PARAM);
}

}  // namespace vantrel
