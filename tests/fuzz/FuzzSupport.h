// What the fuzz targets share: the libraries loaded once and silenced, inputs held in memory
// files, a scratch folder per process, and a reader that cuts the fuzzer's bytes into values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::fuzz {

// Loads the media libraries and turns every log line off (once per process).
void InitLibraries();

// The bytes as an anonymous file in memory, named "/proc/self/fd/N" for as long as it lives.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return m_path; }
    // The name that makes the engine read it through the "unicode" protocol's byte stream.
    std::string UnicodeURL() const;

private:
    int m_descriptor = -1;
    std::string m_path;
};

// A folder of this process for outputs, removed at exit; emptied by Clear.
const std::string& ScratchFolder();
void ClearScratchFolder();

// Takes values from the front of the fuzzer's bytes; when they run out it gives zeros and
// empty texts.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte();
    // A text of up to `maxLength` bytes: a length byte, then the bytes.
    std::string Text(size_t maxLength = 64);
    std::string_view Rest() const
    {
        return {reinterpret_cast<const char*>(m_data + m_position), m_size - m_position};
    }
    bool Empty() const { return m_position >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

}  // namespace vantrel::fuzz
