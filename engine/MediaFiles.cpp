/*
 * OutputFile sends what its container writes through TOutputWrites: the constructor installs the
 * writes on the context, Open points a plain file's URL at the temporary path Pending gives before
 * opening the byte stream, and Commit or the destructor closes the stream, then commits or
 * discards.
 */
#include "MediaFiles.h"

#include "media/UnicodeProtocol.h"

namespace vantrel {

OutputFile::OutputFile(AVFormatContext* context, std::string fileName, TOutputWrites::InputNamed inputNamed)
    : m_context(context), m_fileName(std::move(fileName)), m_writes(std::move(inputNamed))
{
    m_writes.Install(m_context);
}

OutputFile::~OutputFile()
{
    CloseStream();
    avformat_free_context(m_context);
    m_writes.Discard();
}

int OutputFile::Open()
{
    if (!WritesFile())
        return 0;
    std::string url = m_context->url;
    // A special file, or a name that is no plain path, is opened under its own name with no
    // temporary.
    if (const std::optional<std::string> path = PlainFilePath(m_fileName); path && !TPendingFile::IsSpecialFile(*path)) {
        std::string temp;
        if (const int result = m_writes.Pending(*path, temp); result < 0)
            return result;
        url = FileNameToURL(temp);
        av_free(m_context->url);
        m_context->url = av_strdup(url.c_str());
        if (!m_context->url)
            return AVERROR(ENOMEM);
    }
    const int result = OpenURL(&m_context->pb, url, AVIO_FLAG_WRITE);
    m_opened = result >= 0;
    return result;
}

void OutputFile::CloseStream()
{
    if (m_opened && WritesFile())
        CloseURL(&m_context->pb);
    m_opened = false;
}

std::string OutputFile::Commit()
{
    CloseStream();
    if (!m_complete) {
        m_writes.Discard();
        return {};
    }
    return m_writes.Commit();
}

int64_t OutputFile::Size() const
{
    if (!WritesFile() || !m_context->pb)
        return 0;
    const int64_t size = avio_size(m_context->pb);
    // When the stream cannot report its size, the write position stands for it.
    return size >= 0 ? size : avio_tell(m_context->pb);
}

}  // namespace vantrel
