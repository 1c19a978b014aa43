// TOutputMuxer: the run's side of the output files: the bitstream-filter chains, the headers,
// every packet's way into its file (filters, the rule that decoding times never go back,
// interleaving) and the trailers.
//
// The job owns the output files for its whole length (they are made by OpenOutput, before the
// run); a muxer is made for one run and writes through them. In join mode every input's group
// of output streams writes into the same file, so only the first table entry is written.
#pragma once

#include "engine/JobLog.h"
#include "engine/MediaFiles.h"
#include "engine/OptionState.h"
#include "engine/TranscodeRecords.h"

#include <memory>
#include <vector>

namespace vantrel {

class TOutputMuxer {
public:
    TOutputMuxer(const std::vector<std::shared_ptr<OutputFile>>& outputs, bool joinMode, const TOptionState& options,
                 TJobLog log);

    // The files this run writes: the first only in join mode.
    size_t FileCount() const;
    // Bytes written to the first file so far.
    int64_t FirstFileSize() const;
    // True when the first file has grown beyond `limit` bytes.
    bool FirstFileBeyond(int64_t limit) const;

    // Opens the stream's bitstream filters for its parameters and gives the stream what the
    // last one puts out.
    void InitBitstreamFilters(TOutputStream& ost) const;
    // Writes every file's header (and logs the session description when all are RTP). Returns
    // the index of the file whose header was refused, or -1.
    int WriteHeaders() const;
    // Takes the packet's data (the packet is left empty), in the stream's time base or its own.
    void Write(TOutputStream& ost, AVPacket* packet) const;
    // Writes the trailers; the files are then complete and may replace their final names.
    void WriteTrailers() const;

private:
    // The packets the stream's filter chain makes of one packet.
    std::vector<AVPacketPtr> Filter(const TOutputStream& ost, AVPacket* packet) const;
    // Moves a packet whose decoding time goes back just after its predecessor.
    void KeepDecodingTimesRising(const TOutputStream& ost, AVPacket& packet) const;
    void LogSessionDescription() const;

    const std::vector<std::shared_ptr<OutputFile>>& m_outputs;
    const bool m_joinMode;
    const TOptionState& m_opt;
    TJobLog m_log;
};

}  // namespace vantrel
