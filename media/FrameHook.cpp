/*
 * Loads frame-hook modules as shared objects and keeps each job's hooks as a singly linked chain
 * of entries allocated with the library allocator. AddFrameHook finds or loads the module through
 * a process-wide cache, looks up its entry points by name, runs Configure and appends the entry.
 * ProcessFrameHooks then passes each picture through the chain in order, and ReleaseFrameHooks
 * calls each exported Release and frees the entries. Every call into module code goes through
 * CallEntry, so a throwing module is logged and the chain carries on.
 */
#include "media/FrameHook.h"

#include "base/CBoundary.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// --- The process-wide list of loaded modules, protected by ModuleMutex(). Entries are never
// removed: hooks of running jobs point into the modules.
std::mutex& ModuleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::pair<std::string, void*>>& LoadedModules()
{
    static std::vector<std::pair<std::string, void*>> modules;
    return modules;
}

// The loaded module for `path`, loading it the first time; null with the reason logged.
void* ModuleFor(const std::string& path)
{
    // The lock stays held across dlopen, so two jobs naming the same path at once load it only
    // once and the list never gets a duplicate entry.
    std::lock_guard lock(ModuleMutex());
    for (const auto& [loadedPath, handle] : LoadedModules())
        if (loadedPath == path)
            return handle;
    // RTLD_NOW makes unresolved symbols fail here rather than partway through a job; RTLD_LOCAL
    // keeps each module's Configure, Process and Release out of the global namespace, so modules
    // exporting the same names do not clash when looked up by handle.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        av_log(nullptr, AV_LOG_ERROR, "%s\n", reason ? reason : path.c_str());
        return nullptr;
    }
    LoadedModules().emplace_back(path, handle);
    return handle;
}

template <typename Function>
Function Lookup(void* module, const char* name)
{
    return reinterpret_cast<Function>(dlsym(module, name));
}

// A module's entry point, called so that nothing it throws goes on into the engine's (or the
// libraries') frames: the failure is logged and `fallback` returned.
template <typename Result, typename Call>
Result CallEntry(const char* entryPoint, Result fallback, Call&& call)
{
    return GuardCallback(fallback, std::forward<Call>(call), [entryPoint](const std::exception_ptr& error) {
        av_log(nullptr, AV_LOG_ERROR, "Error occurs in frame hook %s: %s\n", entryPoint, ExceptionText(error).c_str());
    });
}

}  // namespace

int AddFrameHook(FrameHookEntry*& head, int argc, char* argv[])
{
    if (argc < 1 || !argv || !argv[0])
        return -2;
    const std::string path = argv[0];
    void* module = ModuleFor(path);
    if (!module)
        return -1;

    // Zero-filling leaves next and context null, so Configure sees *ctxp as NULL and the new entry
    // already ends a chain.
    auto* entry = static_cast<FrameHookEntry*>(av_mallocz(sizeof(FrameHookEntry)));
    if (!entry)
        return -12;
    entry->Configure = Lookup<FrameHookConfigureFn>(module, "Configure");
    entry->Process = Lookup<FrameHookProcessFn>(module, "Process");
    entry->Release = Lookup<FrameHookReleaseFn>(module, "Release");

    int result = 0;
    if (!entry->Process) {
        av_log(nullptr, AV_LOG_ERROR, "Failed to find Process entrypoint in %s\n", path.c_str());
        result = -2;
    } else if (!entry->Configure && argc > 1) {
        av_log(nullptr, AV_LOG_ERROR, "Failed to find Configure entrypoint in %s\n", path.c_str());
        result = -2;
    } else if (entry->Configure &&
               CallEntry("Configure", -1, [&] { return entry->Configure(&entry->context, argc, argv); }) != 0) {
        // A Configure that throws yields CallEntry's fallback -1, which is refused like any other
        // nonzero return.
        av_log(nullptr, AV_LOG_ERROR, "Failed to Configure %s\n", path.c_str());
        result = -22;
    }
    if (result != 0) {
        av_free(entry);  // a refused hook keeps nothing
        return result;
    }

    // Walking the next links by address appends at the tail, also when the chain is empty, so
    // hooks run in the order they were added.
    FrameHookEntry** last = &head;
    while (*last)
        last = &(*last)->next;
    *last = entry;
    return 0;
}

void ProcessFrameHooks(FrameHookEntry* head, FrameHookPicture* picture, AVPixelFormat pixFmt, int width,
                       int height, int64_t pts)
{
    for (FrameHookEntry* entry = head; entry; entry = entry->next)
        CallEntry("Process", 0, [&] {
            // All hooks receive the same picture, so each sees the pixels as the hooks before it
            // left them; a throw is logged and the next hook still runs.
            entry->Process(entry->context, picture, pixFmt, width, height, pts);
            return 0;
        });
}

void ProcessFrameHooks(FrameHookEntry* head, AVFrame* frame, int64_t pts)
{
    if (!head || !frame)
        return;
    FrameHookPicture picture{};
    for (int plane = 0; plane < 4; ++plane) {
        picture.data[plane] = frame->data[plane];
        picture.linesize[plane] = frame->linesize[plane];
    }
    ProcessFrameHooks(head, &picture, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, pts);
}

void ReleaseFrameHooks(FrameHookEntry*& head)
{
    while (head) {
        FrameHookEntry* entry = head;
        // head moves on before Release runs, so it ends null and a throwing Release still lets the
        // rest of the chain be released and freed.
        head = entry->next;
        if (entry->Release)
            CallEntry("Release", 0, [&] {
                entry->Release(entry->context);
                return 0;
            });
        av_free(entry);
    }
}

}  // namespace vantrel
