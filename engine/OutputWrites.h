// TOutputWrites: every file one output writes, each under a temporary name beside its final name
// until the output is complete: the output file itself and the further files that some muxers
// open (picture sequences, segments, playlists). A failed run removes them and leaves what was
// there before untouched; a write to a file the job reads is refused.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include "base/PendingFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The plain path behind a name the libraries would open as a local file ("clip.mp4",
// "file:clip.mp4", "unicode:utf8:" + path); none for other protocols ("http:", "pipe:").
std::optional<std::string> PlainFilePath(const std::string& nameOrUrl);

class TOutputWrites {
public:
    // The job's input that a plain path names (the same file on disk), or an empty text.
    using InputNamed = std::function<std::string(const std::string& path)>;

    explicit TOutputWrites(InputNamed inputNamed);
    TOutputWrites(const TOutputWrites&) = delete;
    TOutputWrites& operator=(const TOutputWrites&) = delete;

    // Routes the files the muxer of `context` opens itself through this object. The context's
    // own I/O hooks (InstallUnicodeIO) must be in place; this object must outlive the context.
    void Install(AVFormatContext* context);

    // The temporary file that stands for a final path, made on first use and the same for every
    // later open of that path. Returns 0 or a library error code (the refusal of an input, or
    // the system's reason why the folder takes no file).
    int Pending(const std::string& finalPath, std::string& tempPath);

    // Why a write was refused, or empty.
    const std::string& Refusal() const { return m_refusal; }

    // Puts every file in place. A file that stayed empty is removed instead, leaving what was
    // there before. Returns an empty text, or what failed.
    std::string Commit();
    // Removes every temporary file.
    void Discard();

private:
    using IOOpenFunction = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);
    static int IOOpen(AVFormatContext* context, AVIOContext** stream, const char* url, int flags,
                      AVDictionary** options);

    InputNamed m_inputNamed;
    IOOpenFunction m_baseOpen = nullptr;  // the context's hook before Install
    std::vector<std::unique_ptr<TPendingFile>> m_files;
    std::vector<std::string> m_finalPaths;  // as asked, parallel to m_files
    std::string m_refusal;
};

}  // namespace vantrel
