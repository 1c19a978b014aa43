#include "conversion/FFmpegTask.h"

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

}  // namespace vantrel
