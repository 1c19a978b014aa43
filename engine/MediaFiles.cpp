#include "MediaFiles.h"

#include "media/UnicodeProtocol.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

OutputFile::OutputFile(AVFormatContext* context, std::string fileName)
    : m_context(context), m_fileName(std::move(fileName))
{
}

OutputFile::~OutputFile()
{
    if (m_opened && WritesFile())
        CloseURL(&m_context->pb);
    avformat_free_context(m_context);
    if (m_opened) {
        struct stat info{};
        if (stat(m_fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_size == 0 || m_discard))
            unlink(m_fileName.c_str());
    }
}

int OutputFile::Open()
{
    if (!WritesFile())
        return 0;
    const int result = OpenURL(&m_context->pb, m_context->url, AVIO_FLAG_WRITE);
    m_opened = result >= 0;
    return result;
}

int64_t OutputFile::Size() const
{
    if (!WritesFile() || !m_context->pb)
        return 0;
    const int64_t size = avio_size(m_context->pb);
    return size >= 0 ? size : avio_tell(m_context->pb);
}

}  // namespace vantrel
