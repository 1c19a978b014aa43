// TFFmpeg: one task of the conversion component, an engine job with a media probe per input and
// private copies of the option records of its inputs and outputs.
#pragma once

#include "media/AVProbe.h"
#include "conversion/TaskOptions.h"
#include "engine/FFmpeg.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

class TBitmap;


enum : uint8_t { kPreviewWindowFlag = kPreviewWindow, kPreviewBitmapFlag = kPreviewBitmap };

class TFFmpeg : public TCustomFFmpeg {
public:
    explicit TFFmpeg(int maxFiles);
    ~TFFmpeg() override;

    // The stored copy of the options of input or output `index` (std::out_of_range beyond
    // the task's capacity).
    TInputOptions& InputOptions(int index) { return m_inputOptions.at(index); }
    TOutputOptions& OutputOptions(int index) { return m_outputOptions.at(index); }

    // The probe of input `index`, created on first use.
    TAVProbe& Probe(int index);
    // Attaches the probe of input `index` to that opened input, without reopening the file.
    void AttachInputProbe(int index);



    // Whether the component has taken this task's terminate notification; read and written
    // under the component's terminate lock.
    bool TerminateDelivered() const { return m_terminateDelivered; }
    void SetTerminateDelivered() { m_terminateDelivered = true; }

private:
    std::vector<std::unique_ptr<TAVProbe>> m_probes;
    std::vector<TInputOptions> m_inputOptions;
    std::vector<TOutputOptions> m_outputOptions;
    bool m_terminateDelivered = false;
};

// Feeds option records into a job through its option setter and typed setters.
class TJobOptionSink final : public TOptionSink {
public:
    explicit TJobOptionSink(TCustomFFmpeg& job) : m_job(job) {}

    void SetOption(const std::string& name, const std::string& value) override { m_job.SetOption(name, value); }
    void SetStartTime(int64_t microseconds) override { m_job.SetStartTime(microseconds); }
    void SetRecordingTime(int64_t microseconds) override { m_job.SetRecordingTime(microseconds); }
    void SetProgramId(int programId) override { m_job.SetProgramId(programId); }
    void SetVolume(int volume) override { m_job.SetVolume(volume); }
    void SetAudioSyncMethod(int method) override { m_job.SetAudioSyncMethod(method); }
    void SetVideoSyncMethod(int method) override { m_job.SetVideoSyncMethod(method); }
    void SetMuxMaxDelay(float seconds) override { m_job.SetMuxMaxDelay(seconds); }
    void SetMuxPreload(float seconds) override { m_job.SetMuxPreload(seconds); }
    void AddMetadata(const std::string& key, const std::string& value) override { m_job.AddMetadata(key, value); }
    void SetTarget(const std::string& type, const std::string& norm, const std::string& defaultNorm) override
    {
        m_job.SetTarget(type, norm, defaultNorm);
    }

private:
    TCustomFFmpeg& m_job;
};

}  // namespace vantrel
