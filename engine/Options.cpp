// The typed setters the conversion component calls directly, and the generic options' entry points.
#include "engine/FFmpeg.h"

namespace vantrel {

// AV_NOPTS_VALUE means "not given" and leaves both fields unchanged. Otherwise the time also
// becomes the job's total duration.
void TCustomFFmpeg::SetRecordingTime(int64_t microseconds)
{
    if (microseconds == AV_NOPTS_VALUE)
        return;
    m_opt.recordingTime = microseconds;
    m_totalDuration = microseconds;
}

void TCustomFFmpeg::SetStartTime(int64_t microseconds)
{
    if (microseconds != AV_NOPTS_VALUE)
        m_opt.startTime = microseconds;
}

// Negative ids are ignored, which keeps the previous id.
void TCustomFFmpeg::SetProgramId(int programId)
{
    if (programId >= 0)
        m_opt.optProgramId = programId;
}

// Negative volumes are ignored; zero is stored.
void TCustomFFmpeg::SetVolume(int volume)
{
    if (volume >= 0)
        m_opt.audioVolume = volume;
}

void TCustomFFmpeg::SetAudioSyncMethod(int method) { m_opt.audioSyncMethod = method; }
void TCustomFFmpeg::SetVideoSyncMethod(int method) { m_opt.videoSyncMethod = method; }

// Values of zero or below are ignored, as they are by SetMuxPreload.
void TCustomFFmpeg::SetMuxMaxDelay(float seconds)
{
    if (seconds > 0)
        m_opt.muxMaxDelay = seconds;
}

void TCustomFFmpeg::SetMuxPreload(float seconds)
{
    if (seconds > 0)
        m_opt.muxPreload = seconds;
}

void TCustomFFmpeg::AddMetadata(const std::string& key, const std::string& value)
{
    // Entries are appended in call order; a repeated key is kept as another entry.
    m_opt.metadata.emplace_back(key, value);
}

void TCustomFFmpeg::SetVerbose(int verbose) { m_opt.verbose = verbose; }

bool TCustomFFmpeg::SetGenericOption(const std::string& name, const std::string& value)
{
    // Returns m_generic's result unchanged.
    return m_generic.Set(name, value);
}

void TCustomFFmpeg::SetGenericOptionInt(const std::string& name, int64_t value)
{
    // The integer is converted to decimal text and goes through the same path as the text form;
    // its result is not returned.
    m_generic.Set(name, std::to_string(value));
}

void TCustomFFmpeg::ApplyGenericCodecOptions(AVCodecContext* target, AVMediaType type, bool encoding) const
{
    m_generic.ApplyCodec(target, type, encoding);
}

void TCustomFFmpeg::ApplyGenericFormatOptions(AVFormatContext* target, bool encoding) const
{
    m_generic.ApplyFormat(target, encoding);
}

}  // namespace vantrel
