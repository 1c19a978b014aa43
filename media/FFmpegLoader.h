// TFFmpegLoader: which media library sets are usable, and their after-load steps.
//
// The libraries are linked when Vantrel is built, so "loading" a library binds nothing: it
// checks that the library is present in the process, runs the steps that must follow its load
// exactly once per load (logger installation after avutil, registration of the "unicode"
// protocol after avformat) and from then on answers that it is loaded. Every part that touches
// the libraries asks LibrarySetLoaded first. Loading and unloading happen in the main thread;
// the loaded answers may be asked from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantrel {

enum TMediaLibrary { mlAVCodec, mlAVDevice, mlAVFilter, mlAVFormat, mlAVUtil, mlSWScale, mlMSVCRT, mlSDL };

// A set of TMediaLibrary values, one bit each.
using TMediaLibrarySet = uint32_t;
constexpr TMediaLibrarySet LibraryBit(TMediaLibrary library) { return 1u << library; }

// The set of the conversion component, the engine and the probe.
constexpr TMediaLibrarySet FFmpegLibrarySet = LibraryBit(mlAVCodec) | LibraryBit(mlAVFilter) |
    LibraryBit(mlAVFormat) | LibraryBit(mlAVUtil) | LibraryBit(mlSWScale) | LibraryBit(mlMSVCRT);
// The preview player's set: the same plus SDL.
constexpr TMediaLibrarySet PlayerLibrarySet = FFmpegLibrarySet | LibraryBit(mlSDL);

class TFFmpegLoader {
public:
    TFFmpegLoader();
    ~TFFmpegLoader();
    TFFmpegLoader(const TFFmpegLoader&) = delete;
    TFFmpegLoader& operator=(const TFFmpegLoader&) = delete;

    // The library folder. Kept for the interface: linked libraries are found by the system's
    // dynamic linker, so the folder changes nothing here.
    void SetLibraryPath(const std::string& path);
    const std::string& LibraryPath() const;
    const std::string& LastErrorText() const;
    bool HookLog() const;
    void SetHookLog(bool value);

    // The set must not be empty (EAssertionFailed). Loads each library of the set in table
    // order; at the first failure unloads the whole set and returns false.
    bool LoadLibrarySet(TMediaLibrarySet set);
    bool LibrarySetLoaded(TMediaLibrarySet set) const;
    void UnloadLibrarySet(TMediaLibrarySet set);

    bool LoadMediaLibrary(TMediaLibrary library);
    bool MediaLibraryLoaded(TMediaLibrary library) const;
    void UnloadMediaLibrary(TMediaLibrary library);

    // The library's file name on this system, e.g. "libavcodec.so.59".
    static std::string DllName(TMediaLibrary library);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The process-wide loader.
TFFmpegLoader& FFLoader();

// There is no codec lock of ours. The libraries this was first built for had to be kept from
// opening, closing and probing concurrently; libavcodec 5.x serialises by itself the
// initialisation of every codec not marked safe for it (its own lock inside avcodec_open2), and
// contexts that are not shared need no lock. A lock of ours around those calls would only add
// deadlocks: an encoder logs while it opens, and probing runs in the main thread.

// Shorthand for the common check.
inline bool FFmpegLibrariesLoaded() { return FFLoader().LibrarySetLoaded(FFmpegLibrarySet); }

}  // namespace vantrel
