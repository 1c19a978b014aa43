// TGenericOptions: the option-default holders where generic library options wait for real contexts.
//
// A generic option is any library option that the option table does not handle itself (for
// example "g", "qmin", "packetsize"). Until the job creates its real codec and container
// contexts, such values are set on holders of the same kinds: one codec context per media type
// (video, audio, data, subtitle, attachment), one container context and one scaler context. The
// names that were set are recorded; the Apply functions copy those values, filtered by media type
// and by direction (decoding or encoding), into a real context.
//
// Options private to one encoder or muxer (libx264's "partitions", the mpeg muxer's "muxrate")
// cannot live on the generic holders; they are kept on a holder made for that encoder or muxer
// and copied only into a context of the same encoder or muxer.
#pragma once

#include "media/AVPtr.h"

#include <map>
#include <string>
#include <vector>

namespace vantrel {

class TGenericOptions {
public:
    static constexpr int kCodecHolders = 5;  // AVMEDIA_TYPE_VIDEO .. AVMEDIA_TYPE_ATTACHMENT

    // The flag an option must carry to belong to a media type (0: any option).
    static int MediaTypeFlag(AVMediaType type);

    TGenericOptions() = default;
    ~TGenericOptions() = default;
    TGenericOptions(const TGenericOptions&) = delete;
    TGenericOptions& operator=(const TGenericOptions&) = delete;

    // Creates fresh holders (16x16 scaler with the given flags) and forgets every recorded name.
    void Create(int scalerFlags);
    void Free();
    bool Exists() const { return m_format != nullptr; }

    // Sets a generic option on the holders that declare it. True when it was declared and took
    // the value (the name is then recorded). A rejected value is reported through the library
    // log; an undeclared name, or an empty name or value, changes nothing.
    bool Set(const std::string& name, const std::string& value);

    AVCodecContext* Codec(AVMediaType type) const;
    AVFormatContext* Format() const { return m_format.get(); }
    SwsContext* Scaler() const { return m_scaler.get(); }
    const std::vector<std::string>& Names() const { return m_names; }
    // The scaler holder's "sws_flags" (the default when there are no holders).
    int ScalerFlags(int fallback) const;

    enum class PrivateResult { Set, Undeclared, Rejected };
    // An option of one encoder's private class (for example libx264's "coder").
    PrivateResult SetEncoderOption(const std::string& encoder, const std::string& name, const std::string& value);
    // One key=value entry of a dictionary option of an encoder (for example libx264's "x264-params").
    PrivateResult AddEncoderDictEntry(const std::string& encoder, const std::string& option,
                                      const std::string& key, const std::string& value);
    // An option of one muxer's private class (for example the "vcd" muxer's "muxrate").
    PrivateResult SetMuxerOption(const std::string& muxer, const std::string& name, const std::string& value);
    // The value recorded for an encoder's or muxer's private option, or "" when none was set.
    std::string EncoderOption(const std::string& encoder, const std::string& name) const;
    std::string MuxerOption(const std::string& muxer, const std::string& name) const;
    // Adds the private options recorded for `encoder` to an options dictionary, for an encoder
    // context that gets its private data only when avcodec_open2 opens it.
    void AddEncoderOptions(const std::string& encoder, AVDictionary** options) const;

    // Copies the recorded values of the holder for `type` whose options carry that type's flag
    // and the encoding (or decoding) flag; then, when encoding into a context allocated for an
    // encoder that has recorded private options, those. Values already in `target` for these
    // names are overwritten, so call this before setting what the job decides itself.
    void ApplyCodec(AVCodecContext* target, AVMediaType type, bool encoding) const;
    // The same for a container: the container holder's options of that direction, then the
    // private options recorded for the target's muxer when encoding.
    void ApplyFormat(AVFormatContext* target, bool encoding) const;

private:
    struct FormatHolderDeleter {
        void operator()(AVFormatContext* p) const { avformat_free_context(p); }
    };
    // A context made for one encoder or muxer: its private data carries that class's options.
    struct PrivateHolder {
        AVCodecContextPtr codec;
        std::unique_ptr<AVFormatContext, FormatHolderDeleter> format;
        std::vector<std::string> names;
        void* PrivateData() const { return codec ? codec->priv_data : format ? format->priv_data : nullptr; }
    };

    PrivateHolder* EncoderHolder(const std::string& encoder);
    PrivateHolder* MuxerHolder(const std::string& muxer);
    PrivateResult SetPrivate(PrivateHolder* holder, const std::string& name, const std::string& value);
    static std::string PrivateValue(const PrivateHolder* holder, const std::string& name);
    void Record(const std::string& name);

    AVCodecContextPtr m_codecs[kCodecHolders];
    std::unique_ptr<AVFormatContext, FormatHolderDeleter> m_format;
    SwsContextPtr m_scaler;
    std::vector<std::string> m_names;
    std::map<std::string, PrivateHolder> m_encoders;  // by encoder name
    std::map<std::string, PrivateHolder> m_muxers;    // by muxer name
};

}  // namespace vantrel
