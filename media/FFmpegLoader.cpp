#include "media/FFmpegLoader.h"

#include "media/UnicodeProtocol.h"

#include "media/Assertion.h"
#include "media/FFmpegLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <atomic>
#include <cfenv>
#include <dlfcn.h>
#include <gnu/lib-names.h>

namespace vantrel {
namespace {

constexpr int kLibraryCount = mlSDL + 1;

// One row per TMediaLibrary, in load order.
struct LibraryRow {
    const char* fileName;     // the shared object's name as the dynamic linker knows it
    int compiledMajor;        // the major version the program was built against; 0 = not checked
    unsigned (*version)();    // the version the library reports at run time
};

#define VANTREL_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)

// avdevice is not linked (nothing uses it); it is released with avformat and shares its major.
const LibraryRow kLibraries[kLibraryCount] = {
    {VANTREL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), LIBAVCODEC_VERSION_MAJOR, avcodec_version},
    {VANTREL_SONAME("avdevice", LIBAVFORMAT_VERSION_MAJOR), 0, nullptr},
    {VANTREL_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR), LIBAVFILTER_VERSION_MAJOR, avfilter_version},
    {VANTREL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), LIBAVFORMAT_VERSION_MAJOR, avformat_version},
    {VANTREL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), LIBAVUTIL_VERSION_MAJOR, avutil_version},
    {VANTREL_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), LIBSWSCALE_VERSION_MAJOR, swscale_version},
    {LIBC_SO, 0, nullptr},
    {"libSDL2-2.0.so.0", 0, nullptr},
};

#undef VANTREL_SONAME

// The floating-point environment of the process while the libraries run: every exception
// masked, rounding to nearest. The environment found at start is given back at exit.
struct FloatingPointMask {
    std::fenv_t saved;
    FloatingPointMask()
    {
        std::fegetenv(&saved);
        fedisableexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
    }
    ~FloatingPointMask() { std::fesetenv(&saved); }
};
const FloatingPointMask g_floatingPointMask;

}  // namespace

struct TFFmpegLoader::Impl {
    // --- loading state, changed in the main thread only
    std::string libraryPath;
    std::string lastError;
    bool hookLog = true;
    std::array<void*, kLibraryCount> handles{};

    // --- the libraries whose entries are bound, read from any thread
    std::atomic<TMediaLibrarySet> bound{0};

    bool Bound(TMediaLibrary library) const { return (bound.load() & LibraryBit(library)) != 0; }

    // The steps that follow a successful load of one library.
    void AfterLoad(TMediaLibrary library) const
    {
        if (library == mlAVUtil && hookLog)
            FFLogger().Install();
        if (library == mlAVFormat)
            RegisterUnicodeProtocol();
    }
};

TFFmpegLoader::TFFmpegLoader() : m_impl(std::make_unique<Impl>()) {}

TFFmpegLoader::~TFFmpegLoader()
{
    for (int library = 0; library < kLibraryCount; ++library)
        if (m_impl->handles[library])
            dlclose(m_impl->handles[library]);
}

void TFFmpegLoader::SetLibraryPath(const std::string& path) { m_impl->libraryPath = path; }
const std::string& TFFmpegLoader::LibraryPath() const { return m_impl->libraryPath; }
const std::string& TFFmpegLoader::LastErrorText() const { return m_impl->lastError; }
bool TFFmpegLoader::HookLog() const { return m_impl->hookLog; }
void TFFmpegLoader::SetHookLog(bool value) { m_impl->hookLog = value; }

bool TFFmpegLoader::LoadLibrarySet(TMediaLibrarySet set)
{
    Assert(set != 0, "The library set must not be empty.");
    for (int library = 0; library < kLibraryCount; ++library) {
        const auto member = static_cast<TMediaLibrary>(library);
        if ((set & LibraryBit(member)) && !LoadMediaLibrary(member)) {
            UnloadLibrarySet(set);
            return false;
        }
    }
    return true;
}

bool TFFmpegLoader::LibrarySetLoaded(TMediaLibrarySet set) const
{
    Assert(set != 0, "The library set must not be empty.");
    return (m_impl->bound.load() & set) == set;
}

void TFFmpegLoader::UnloadLibrarySet(TMediaLibrarySet set)
{
    Assert(set != 0, "The library set must not be empty.");
    for (int library = 0; library < kLibraryCount; ++library)
        if (set & LibraryBit(static_cast<TMediaLibrary>(library)))
            UnloadMediaLibrary(static_cast<TMediaLibrary>(library));
}

bool TFFmpegLoader::LoadMediaLibrary(TMediaLibrary library)
{
    void*& handle = m_impl->handles[library];
    if (!handle) {
        // The library was linked with the program, so it is either in the process already or
        // missing from this build; nothing is loaded from disk.
        const std::string file = DllName(library);
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) {
            const char* reason = dlerror();
            m_impl->lastError = "Load library " + file + " error: " + (reason ? reason : "not found");
            return false;
        }
    }
    if (!m_impl->Bound(library)) {
        // Binding happened when the program was linked; what is left to check is that the
        // library found is the generation the program was built for.
        const LibraryRow& row = kLibraries[library];
        const unsigned version = row.version ? row.version() : 0;
        if (row.version && static_cast<int>(AV_VERSION_MAJOR(version)) != row.compiledMajor) {
            m_impl->lastError = "Load library " + DllName(library) + " error: version " +
                                std::to_string(AV_VERSION_MAJOR(version)) + " found";
            UnloadMediaLibrary(library);
            return false;
        }
        m_impl->bound |= LibraryBit(library);
        m_impl->AfterLoad(library);
    }
    return true;
}

bool TFFmpegLoader::MediaLibraryLoaded(TMediaLibrary library) const { return m_impl->Bound(library); }

void TFFmpegLoader::UnloadMediaLibrary(TMediaLibrary library)
{
    if (m_impl->Bound(library)) {
        m_impl->bound &= ~LibraryBit(library);
        if (library == mlAVUtil)
            UninstallLibraryLog();
    }
    if (void*& handle = m_impl->handles[library]) {
        dlclose(handle);
        handle = nullptr;
    }
}

std::string TFFmpegLoader::DllName(TMediaLibrary library) { return kLibraries[library].fileName; }

TFFmpegLoader& FFLoader()
{
    static TFFmpegLoader loader;
    return loader;
}

}  // namespace vantrel
