// The opened inputs and created outputs of a job, with what each stream carries until set-up.
//
// An input owns its container and one decoder context per stream (filled from the probed
// stream parameters). An output owns its container, the byte stream it writes and, per stream,
// the codec context that the options configure and the bitstream-filter chain; in join mode the
// same OutputFile stands at several table positions, so the table holds shared pointers.
#pragma once

#include "media/AVPtr.h"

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
};

struct OutputStreamSettings {
    AVCodecContextPtr codec;          // encoder settings, or the copied parameters
    bool streamCopy = false;
    const AVCodec* forcedEncoder = nullptr;
    bool engineAmrNb = false;         // encoded by the engine's AMR-NB encoder
    std::vector<AVBSFContextPtr> bitstreamFilters;
    // End of the last packet written (pts + duration) in the stream time base, or 0.
    int64_t ptsCounter = 0;
    // Decoding time of the last packet written, in the stream time base.
    int64_t lastDts = AV_NOPTS_VALUE;
};

// Owns an output container. On destruction it closes the file and deletes it when nothing was
// written, so a failed job leaves no empty file that looks like a result.
class OutputFile {
public:
    explicit OutputFile(AVFormatContext* context, std::string fileName);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    AVFormatContext* Context() const { return m_context; }
    const std::string& FileName() const { return m_fileName; }
    bool WritesFile() const { return !(m_context->oformat->flags & AVFMT_NOFILE); }
    // Opens the byte stream for writing; returns the library result.
    int Open();
    int64_t Size() const;
    // The file is deleted on close even when it is not empty.
    void DiscardOnClose() { m_discard = true; }

    std::vector<OutputStreamSettings> streams;

private:
    AVFormatContext* m_context;
    std::string m_fileName;
    bool m_opened = false;
    bool m_discard = false;
};

}  // namespace vantrel
