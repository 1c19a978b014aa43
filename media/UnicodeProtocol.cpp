/*
 * Gives the libraries a byte-stream path over plain file descriptors for names marked with
 * kUnicodeURLPrefix. FileNameToURL adds the prefix when a name is neither a listed protocol URL
 * nor valid UTF-8; OpenInputURL, OpenURL and IOOpen then open such URLs with OpenUnicodeFile and
 * everything else through the library. A stream is recognised as one of these by its read
 * callback, which is how CloseURL and CloseInputURL know to flush it, free its buffer, close the
 * descriptor and delete its state. The registry only records protocol names under a mutex.
 */
#include "media/UnicodeProtocol.h"

#include "base/CBoundary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {
namespace {

constexpr int kBufferSize = 32768;

// Per-stream state handed to the callbacks as the opaque pointer; created in OpenUnicodeFile and
// deleted in CloseURL.
struct UnicodeFile {
    int descriptor = -1;
};

bool IsValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        int length;
        uint32_t codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Rejects overlong forms, values above U+10FFFF and surrogates: C0 80 decodes to 0, below
        // the two-byte minimum 0x80, so it fails.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The byte-stream callbacks run inside the libraries: they make system calls only and
// cannot throw. IOOpen and IOClose allocate, so they catch at the boundary.

int ReadPacket(void* opaque, uint8_t* buffer, int size) noexcept
{
    const ssize_t read = ::read(static_cast<UnicodeFile*>(opaque)->descriptor, buffer, size);
    if (read < 0)
        return AVERROR(errno);
    // A read of 0 bytes is end of file, which the library expects as AVERROR_EOF rather than 0.
    return read == 0 ? AVERROR_EOF : static_cast<int>(read);
}

int WritePacket(void* opaque, uint8_t* buffer, int size) noexcept
{
    const ssize_t written = ::write(static_cast<UnicodeFile*>(opaque)->descriptor, buffer, size);
    return written < 0 ? AVERROR(errno) : static_cast<int>(written);  // "File too large", not a bare number
}

int64_t Seek(void* opaque, int64_t position, int whence) noexcept
{
    const int descriptor = static_cast<UnicodeFile*>(opaque)->descriptor;
    // AVSEEK_SIZE asks for the file size rather than a move; it comes from fstat, -1 on failure.
    if (whence & AVSEEK_SIZE) {
        struct stat info{};
        return fstat(descriptor, &info) == 0 ? info.st_size : -1;
    }
    // AVSEEK_FORCE is a hint for the library only, so it is masked off before whence reaches
    // lseek.
    const off_t result = lseek(descriptor, position, whence & ~AVSEEK_FORCE);
    return result < 0 ? -1 : result;
}

// ReadPacket is set on every stream OpenUnicodeFile makes, so comparing the callback tells those
// apart from the library's own streams.
bool IsOurs(const AVIOContext* stream) { return stream && stream->read_packet == ReadPacket; }

int OpenUnicodeFile(AVIOContext** stream, const std::string& url, int flags)
{
    const std::string name = FileNameFromURL(url);
    int mode = O_RDONLY;
    if ((flags & AVIO_FLAG_READ_WRITE) == AVIO_FLAG_READ_WRITE)
        mode = O_RDWR | O_CREAT | O_TRUNC;
    else if (flags & AVIO_FLAG_WRITE)
        mode = O_WRONLY | O_CREAT | O_TRUNC;
    auto* file = new UnicodeFile;
    file->descriptor = ::open(name.c_str(), mode | O_CLOEXEC, 0666);
    if (file->descriptor < 0) {
        const int error = errno;
        delete file;
        return AVERROR(error);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    *stream = buffer ? avio_alloc_context(buffer, kBufferSize, (flags & AVIO_FLAG_WRITE) ? 1 : 0, file, ReadPacket,
                                          WritePacket, Seek)
                     : nullptr;
    // On failure the buffer, descriptor and state are released here, since no stream owns them
    // yet.
    if (!*stream) {
        av_free(buffer);
        ::close(file->descriptor);
        delete file;
        return AVERROR(ENOMEM);
    }
    return 0;
}

// What a failed callback reports to the library; the reason goes to the log.
void LogCallbackError(const char* callback, const std::exception_ptr& error)
{
    av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", callback, ExceptionText(error).c_str());
}

int IOOpen(AVFormatContext* context, AVIOContext** stream, const char* url, int flags,
           AVDictionary** options) noexcept
{
    // Any exception becomes AVERROR(ENOMEM) with the URL logged, so nothing throws into the
    // library.
    return GuardCallback(
        AVERROR(ENOMEM),
        [&] {
            if (std::strncmp(url, kUnicodeURLPrefix, std::strlen(kUnicodeURLPrefix)) == 0)
                return OpenUnicodeFile(stream, url, flags);
            return avio_open2(stream, url, flags, &context->interrupt_callback, options);
        },
        [url](const std::exception_ptr& error) { LogCallbackError(url, error); });
}

int IOClose(AVFormatContext*, AVIOContext* stream) noexcept
{
    return GuardCallback(
        AVERROR(EIO),
        [&] {
            CloseURL(&stream);
            return 0;
        },
        [](const std::exception_ptr& error) { LogCallbackError("close", error); });
}

struct Registry {
    std::mutex mutex;  // protects names
    std::vector<std::string> names;
};

Registry& ProtocolRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

bool NeedsUnicodeURL(const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon != std::string::npos && colon > 0) {
        std::string prefix(1, ':');
        prefix.append(name, 0, colon);
        prefix.push_back(':');
        // Wrapping the scheme in colons means "http" matches only an entry bounded by colons in
        // kKnownProtocols, never part of "https"; a listed scheme leaves the name unprefixed.
        if (std::strstr(kKnownProtocols, prefix.c_str()))
            return false;
    }
    // A name that is valid UTF-8 needs no prefix; a name containing a lone 0xFF byte does.
    return !IsValidUtf8(name);
}

std::string FileNameToURL(const std::string& name)
{
    return NeedsUnicodeURL(name) ? kUnicodeURLPrefix + name : name;
}

std::string FileNameFromURL(const std::string& url)
{
    const size_t prefixLength = std::strlen(kUnicodeURLPrefix);
    if (url.size() > prefixLength && url.compare(0, prefixLength, kUnicodeURLPrefix) == 0)
        return url.substr(prefixLength);
    return url;
}

void RegisterUnicodeProtocol()
{
    Registry& registry = ProtocolRegistry();
    std::lock_guard lock(registry.mutex);
    for (const std::string& name : registry.names)
        if (name == "unicode")
            return;
    registry.names.push_back("unicode");
}

std::vector<std::string> RegisteredProtocols()
{
    Registry& registry = ProtocolRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.names;
}

void InstallUnicodeIO(AVFormatContext* context)
{
    // Further streams the library opens or closes for this context then go through IOOpen and
    // IOClose, so prefixed URLs work there too.
    context->io_open = IOOpen;
    context->io_close2 = IOClose;
}

int OpenInputURL(AVFormatContext** context, const std::string& url, const AVInputFormat* format,
                 AVDictionary** options)
{
    if (!*context && !(*context = avformat_alloc_context()))
        return AVERROR(ENOMEM);
    InstallUnicodeIO(*context);
    AVIOContext* stream = nullptr;
    if (url.compare(0, std::strlen(kUnicodeURLPrefix), kUnicodeURLPrefix) == 0) {
        // The library closes its main byte stream itself unless it is marked as the caller's.
        if (const int result = OpenUnicodeFile(&stream, url, AVIO_FLAG_READ); result < 0) {
            // The context is freed on this failure, whether it was allocated here or passed in,
            // and *context is left null.
            avformat_free_context(*context);
            *context = nullptr;
            return result;
        }
        (*context)->pb = stream;
        (*context)->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const int result = avformat_open_input(context, url.c_str(), format, options);
    // avformat_open_input frees the context on failure but leaves a custom byte stream open, so it
    // is closed here; for other URLs stream is null and CloseURL does nothing.
    if (result < 0)
        CloseURL(&stream);
    return result;
}

void CloseInputURL(AVFormatContext** context)
{
    if (!*context)
        return;
    // The stream is taken before closing, since avformat_close_input frees the context and leaves
    // custom byte streams to the caller.
    AVIOContext* stream = ((*context)->flags & AVFMT_FLAG_CUSTOM_IO) ? (*context)->pb : nullptr;
    avformat_close_input(context);
    if (IsOurs(stream))
        CloseURL(&stream);
}

int OpenURL(AVIOContext** stream, const std::string& url, int flags)
{
    if (url.compare(0, std::strlen(kUnicodeURLPrefix), kUnicodeURLPrefix) == 0)
        return OpenUnicodeFile(stream, url, flags);
    return avio_open2(stream, url.c_str(), flags, nullptr, nullptr);
}

void CloseURL(AVIOContext** stream)
{
    if (!*stream)
        return;
    if (!IsOurs(*stream)) {
        avio_closep(stream);
        return;
    }
    avio_flush(*stream);
    auto* file = static_cast<UnicodeFile*>((*stream)->opaque);
    // avio_context_free does not free the buffer, and the library may have replaced it, so it is
    // freed through the context; the state pointer is read before the context goes.
    av_freep(&(*stream)->buffer);
    avio_context_free(stream);
    ::close(file->descriptor);
    delete file;
}

}  // namespace vantrel
