#include "component/FFmpegTask.h"

namespace vantrel {

TFFmpeg::TFFmpeg(int maxFiles)
    : TCustomFFmpeg(maxFiles), m_probes(maxFiles), m_inputOptions(maxFiles), m_outputOptions(maxFiles)
{
}

// The probes and option copies go first; the job's own destructor then stops the task and
// waits for its worker.
TFFmpeg::~TFFmpeg() = default;

TAVProbe& TFFmpeg::Probe(int index)
{
    std::unique_ptr<TAVProbe>& probe = m_probes.at(index);
    if (!probe)
        probe = std::make_unique<TAVProbe>();
    return *probe;
}

void TFFmpeg::AttachInputProbe(int index) { Probe(index).AttachContext(InputContext(index)); }

void TJobOptionSink::SetTarget(const std::string& type, const std::string& norm, const std::string& /*defaultNorm*/)
{
    // The job has no typed target setter yet; the option form cannot carry the fallback norm,
    // so norm detection falls back to the job's own default until it has one.
    m_job.SetOption("target", norm == "auto" ? type : norm + "-" + type);
}

}  // namespace vantrel
