/*
 * Sends each local file a muxer opens for writing to a temporary file beside its final path, and
 * puts the files in place only at Commit. Install swaps the context's io_open for IOOpen, which
 * finds this object again through the context's opaque pointer. Writes go through Pending, which
 * makes one TPendingFile per final path and refuses a path that names one of the job's inputs.
 * Reads of a path already being written are sent to its temporary file. m_files and m_finalPaths
 * grow together and are walked in step by Commit and Discard.
 */
#include "engine/OutputWrites.h"

#include "media/UnicodeProtocol.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <sys/stat.h>

namespace vantrel {

std::optional<std::string> PlainFilePath(const std::string& nameOrUrl)
{
    // A name that FileNameFromURL changes is taken as the local path it yields, without asking the
    // protocol lookup.
    const std::string unwrapped = FileNameFromURL(nameOrUrl);
    if (unwrapped != nameOrUrl)
        return unwrapped;
    const char* protocol = avio_find_protocol_name(nameOrUrl.c_str());
    // A name with no known protocol, or with another protocol, yields none.
    if (!protocol || std::strcmp(protocol, "file") != 0)
        return std::nullopt;
    constexpr std::string_view kFilePrefix = "file:";
    // "file:clip.mp4" gives "clip.mp4"; "clip.mp4" is returned as it stands.
    if (nameOrUrl.compare(0, kFilePrefix.size(), kFilePrefix) == 0)
        return nameOrUrl.substr(kFilePrefix.size());
    return nameOrUrl;
}

TOutputWrites::TOutputWrites(InputNamed inputNamed) : m_inputNamed(std::move(inputNamed)) {}

void TOutputWrites::Install(AVFormatContext* context)
{
    m_baseOpen = context->io_open;
    context->io_open = IOOpen;
    context->opaque = this;  // muxers hand it on to the contexts they make for their own files
}

int TOutputWrites::Pending(const std::string& finalPath, std::string& tempPath)
{
    for (size_t n = 0; n < m_files.size(); ++n) {
        // An open of the temporary path itself also resolves to the existing file, so it does not
        // get a second temporary.
        if (m_finalPaths[n] == finalPath || m_files[n]->TempPath() == finalPath) {
            tempPath = m_files[n]->TempPath();
            return 0;
        }
    }
    // The input check runs only on the first open of a path, before any temporary file exists.
    if (const std::string input = m_inputNamed ? m_inputNamed(finalPath) : std::string(); !input.empty()) {
        m_refusal = "Output file '" + finalPath + "' is the same file as input '" + input +
                    "': choose another output name";
        return AVERROR(EPERM);
    }
    int error = 0;
    // On failure `error` holds the system's error number, which AVERROR turns into the library's
    // negative code.
    std::unique_ptr<TPendingFile> file = TPendingFile::Create(finalPath, error);
    if (!file)
        return AVERROR(error);
    tempPath = file->TempPath();
    m_files.push_back(std::move(file));
    m_finalPaths.push_back(finalPath);
    return 0;
}

int TOutputWrites::IOOpen(AVFormatContext* context, AVIOContext** stream, const char* url, int flags,
                          AVDictionary** options)
{
    // Without the pointer Install sets, there is no redirection and no earlier hook, so the name
    // is opened as given.
    auto* self = static_cast<TOutputWrites*>(context->opaque);
    IOOpenFunction open = self && self->m_baseOpen ? self->m_baseOpen : nullptr;
    const std::optional<std::string> path = self ? PlainFilePath(url) : std::nullopt;
    std::string target = url;
    // Paths that TPendingFile counts as special are opened under their own name.
    if (path && !TPendingFile::IsSpecialFile(*path)) {
        std::string temp;
        if (flags & AVIO_FLAG_WRITE) {
            if (const int result = self->Pending(*path, temp); result < 0)
                return result;
            target = FileNameToURL(temp);
        } else {
            // A read of a path this object writes must see the new content, which exists only in
            // the temporary file until Commit.
            for (size_t n = 0; n < self->m_files.size(); ++n)
                if (self->m_finalPaths[n] == *path)
                    target = FileNameToURL(self->m_files[n]->TempPath());
        }
    }
    if (open)
        return open(context, stream, target.c_str(), flags, options);
    // With no earlier hook, the library's own open is used, with the context's interrupt callback.
    return avio_open2(stream, target.c_str(), flags, &context->interrupt_callback, options);
}

std::string TOutputWrites::Commit()
{
    std::string problem;
    for (size_t n = 0; n < m_files.size(); ++n) {
        TPendingFile& file = *m_files[n];
        struct stat info{};
        // A temporary that stayed empty is dropped so the final name keeps its old content; if
        // stat fails, the file is committed anyway.
        if (stat(file.TempPath().c_str(), &info) == 0 && info.st_size == 0) {
            file.Discard();
            continue;
        }
        // Only the first failure is reported, and the files after it are still committed.
        if (const int error = file.Commit(); error != 0 && problem.empty())
            problem = m_finalPaths[n] + ": " + std::generic_category().message(error);
    }
    Discard();
    return problem;
}

void TOutputWrites::Discard()
{
    for (std::unique_ptr<TPendingFile>& file : m_files)
        file->Discard();
}

}  // namespace vantrel
