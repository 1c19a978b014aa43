// The opened inputs and created outputs of a job, with what each stream carries until set-up.
//
// An input owns its container and one decoder context per stream (filled from the probed
// stream parameters). An output owns its container, the byte stream it writes and, per stream,
// the codec context that the options configure and the bitstream-filter chain; in join mode the
// same OutputFile stands at several table positions, so the table holds shared pointers.
#pragma once

#include "media/AVPtr.h"
#include "engine/OutputWrites.h"

#include <memory>
#include <string>
#include <vector>

namespace vantrel {

struct InputStreamSettings {
    AVCodecContextPtr decoder;        // parameters of the stream; opened at set-up when decoding
    const AVCodec* forcedDecoder = nullptr;
};

struct InputFile {
    AVInputContextPtr context;
    std::string fileName;             // as given, for messages
    std::vector<InputStreamSettings> streams;
    int64_t startTime = 0;            // where its packets start once its offset is applied, microseconds
    // Where the start the options asked for lies once the offset is applied, or AV_NOPTS_VALUE:
    // the seek lands on a key frame at or before it.
    int64_t cutStart = AV_NOPTS_VALUE;
};

struct OutputStreamSettings {
    AVCodecContextPtr codec;          // encoder settings, or the copied parameters
    bool streamCopy = false;
    const AVCodec* forcedEncoder = nullptr;
    bool engineAmrNb = false;         // encoded by the engine's AMR-NB encoder
    // The input stream chosen when the stream was planned (subtitles that follow the
    // container), or -1: the set-up's own choice.
    int sourceFile = -1, sourceStream = -1;
    std::vector<AVBSFContextPtr> bitstreamFilters;
    // End of the last packet written (pts + duration) in the stream time base, or 0.
    int64_t ptsCounter = 0;
    // Decoding time of the last packet written, in the stream time base.
    int64_t lastDts = AV_NOPTS_VALUE;
    int64_t packetsWritten = 0;
};

// Owns an output container and what it writes. A plain file is written under a temporary name
// beside its final name (the context's URL is the temporary one; FileName stays the final one)
// and put in place by Commit once the trailer is written; destruction without Commit removes
// what was written, so a failed job leaves neither a partial file nor a damaged earlier one.
class OutputFile {
public:
    // fileName: the name as given; inputNamed: which of the job's inputs a plain path is.
    OutputFile(AVFormatContext* context, std::string fileName, TOutputWrites::InputNamed inputNamed);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    AVFormatContext* Context() const { return m_context; }
    const std::string& FileName() const { return m_fileName; }
    bool WritesFile() const { return !(m_context->oformat->flags & AVFMT_NOFILE); }
    // Opens the byte stream for writing; returns the library result.
    int Open();
    int64_t Size() const;
    // The trailer is written: Commit may put the files in place.
    void MarkComplete() { m_complete = true; }
    // Closes the byte stream; when complete, renames what was written over the final names, else
    // removes it. Returns an empty text or what failed.
    std::string Commit();
    // Why the muxer was refused a file, or empty.
    const std::string& Refusal() const { return m_writes.Refusal(); }

    std::vector<OutputStreamSettings> streams;

private:
    void CloseStream();

    AVFormatContext* m_context;
    std::string m_fileName;
    TOutputWrites m_writes;
    bool m_opened = false;
    bool m_complete = false;
};

}  // namespace vantrel
