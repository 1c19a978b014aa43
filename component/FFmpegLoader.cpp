/*
 * Keeps the library path, the hook-log switch and a bit set of media libraries marked as loaded in
 * a private record. Loading sets bits, and the logger is hooked in when the utility library
 * becomes marked; unloading clears bits. FFLoader and CodecLock return process-wide single
 * instances created on first use.
 */
#include "FFmpegLoader.h"

#include "FFmpegLogger.h"

#include <cassert>

namespace vantrel {

struct TFFmpegLoader::Impl {
    std::string libraryPath;
    std::string lastError;
    bool hookLog = true;
    TMediaLibrarySet loaded = 0;
};

TFFmpegLoader::TFFmpegLoader() : m_impl(std::make_unique<Impl>()) {}
TFFmpegLoader::~TFFmpegLoader() = default;

void TFFmpegLoader::SetLibraryPath(const std::string& path) { m_impl->libraryPath = path; }
const std::string& TFFmpegLoader::LibraryPath() const { return m_impl->libraryPath; }
const std::string& TFFmpegLoader::LastErrorText() const { return m_impl->lastError; }
bool TFFmpegLoader::HookLog() const { return m_impl->hookLog; }
void TFFmpegLoader::SetHookLog(bool value) { m_impl->hookLog = value; }

bool TFFmpegLoader::LoadLibrarySet(TMediaLibrarySet set)
{
    assert(set != 0);
    // Walks each library from mlAVCodec to mlSDL and marks those whose bit is in the set. If one
    // fails, every bit of the set is cleared again, including bits that were marked before this
    // call.
    for (int library = mlAVCodec; library <= mlSDL; ++library)
        if ((set & LibraryBit(static_cast<TMediaLibrary>(library))) &&
            !LoadMediaLibrary(static_cast<TMediaLibrary>(library))) {
            UnloadLibrarySet(set);
            return false;
        }
    return true;
}

bool TFFmpegLoader::LibrarySetLoaded(TMediaLibrarySet set) const
{
    assert(set != 0);
    // True only when every bit of the set is marked; a two-library set with one marked gives
    // false.
    return (m_impl->loaded & set) == set;
}

void TFFmpegLoader::UnloadLibrarySet(TMediaLibrarySet set)
{
    assert(set != 0);
    m_impl->loaded &= ~set;
}

bool TFFmpegLoader::LoadMediaLibrary(TMediaLibrary library)
{
    // An already marked library returns at once, so Install runs only when mlAVUtil goes from
    // unmarked to marked.
    if (MediaLibraryLoaded(library))
        return true;
    m_impl->loaded |= LibraryBit(library);
    if (library == mlAVUtil && m_impl->hookLog)
        FFLogger().Install();
    return true;
}

bool TFFmpegLoader::MediaLibraryLoaded(TMediaLibrary library) const
{
    return (m_impl->loaded & LibraryBit(library)) != 0;
}

void TFFmpegLoader::UnloadMediaLibrary(TMediaLibrary library) { m_impl->loaded &= ~LibraryBit(library); }

std::string TFFmpegLoader::DllName(TMediaLibrary library)
{
    static const char* const kNames[] = {"libavcodec.so.59", "libavdevice.so.59", "libavfilter.so.8",
                                         "libavformat.so.59", "libavutil.so.57", "libswscale.so.6",
                                         "libc.so.6", "libSDL2-2.0.so.0"};
    // The enumerator's value is the index into the array.
    return kNames[library];
}

TFFmpegLoader& FFLoader()
{
    static TFFmpegLoader loader;
    return loader;
}

std::recursive_mutex& CodecLock()
{
    // The mutex is recursive, so a thread that already holds it can lock it again.
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace vantrel
