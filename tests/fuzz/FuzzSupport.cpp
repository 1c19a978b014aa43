/*
 * Process-wide helpers for the fuzz targets: a one-time library setup, an in-memory file holding
 * the input bytes, a temporary output folder and a byte reader. The folder is a function-local
 * static, made on the first ScratchFolder call and removed with its contents at process exit.
 * ClearScratchFolder empties the folder between runs but keeps it.
 */
#include "FuzzSupport.h"

#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "media/UnicodeProtocol.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

namespace vantrel::fuzz {

void InitLibraries()
{
    // The static initialiser runs this lambda exactly once per process, even when several threads
    // reach it at the same time.
    static const bool loaded = [] {
        FFLoader().LoadLibrarySet(FFmpegLibrarySet);
        FFLogger().SetLogLevel(llQuiet);
        FFLogger().SetOnLog(nullptr);
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)loaded;
}

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
{
    m_descriptor = memfd_create("fuzz-input", 0);
    if (m_descriptor < 0)
        std::abort();
    // write may store fewer bytes than asked, so the loop repeats until every byte is written.
    // Empty input writes nothing and leaves an empty file.
    for (size_t written = 0; written < size;) {
        const ssize_t result = write(m_descriptor, data + written, size - written);
        if (result <= 0)
            std::abort();
        written += static_cast<size_t>(result);
    }
    // This path stays valid only while m_descriptor is open, and the destructor closes it.
    m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
}

MemoryFile::~MemoryFile() { close(m_descriptor); }

std::string MemoryFile::UnicodeURL() const { return kUnicodeURLPrefix + m_path; }

namespace {

struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

}  // namespace

const std::string& ScratchFolder() { return TheScratch().path; }

void ClearScratchFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

uint8_t ByteReader::Byte() { return m_position < m_size ? m_data[m_position++] : 0; }

std::string ByteReader::Text(size_t maxLength)
{
    // Byte() runs first because braced-list elements are evaluated in order, so the third term
    // counts the bytes after the length byte. With length byte 200, maxLength 64 and 2 bytes left,
    // the length is 2.
    const size_t length = std::min<size_t>({Byte(), maxLength, m_size - std::min(m_position, m_size)});
    std::string text(reinterpret_cast<const char*>(m_data + m_position), length);
    m_position += length;
    return text;
}

}  // namespace vantrel::fuzz
