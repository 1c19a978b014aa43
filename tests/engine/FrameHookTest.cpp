// Frame hooks: loading modules once, the chain of configured hooks, error codes, and "vhook".
#include "OptionTestSupport.h"

#include "media/FrameHook.h"

#include <dlfcn.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The test module's read-back functions, through the one loaded copy of the module.
struct InvertLumaModule {
    // RTLD_NOLOAD returns a handle only if the module is already in the process, so an instance
    // must be made after a chain has loaded it. The counters read through it are the ones the
    // hooks update.
    InvertLumaModule()
    {
        handle = dlopen(HOOK_INVERT_LUMA, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << "the module must already be loaded";
        configured = reinterpret_cast<int (*)()>(dlsym(handle, "HookConfigured"));
        processed = reinterpret_cast<int (*)()>(dlsym(handle, "HookProcessed"));
        released = reinterpret_cast<int (*)()>(dlsym(handle, "HookReleased"));
        lastArgc = reinterpret_cast<int (*)()>(dlsym(handle, "HookLastArgc"));
        lastArgv = reinterpret_cast<const char* (*)(int)>(dlsym(handle, "HookLastArgv"));
        contextArgument = reinterpret_cast<const char* (*)(void*)>(dlsym(handle, "HookContextArgument"));
    }
    ~InvertLumaModule()
    {
        if (handle)
            dlclose(handle);  // drops only the reference taken above
    }
    void* handle;
    int (*configured)();
    int (*processed)();
    int (*released)();
    int (*lastArgc)();
    const char* (*lastArgv)(int);
    const char* (*contextArgument)(void*);
};

// Builds a null-terminated argv pointing into words. words is held by value, so the pointers stay
// valid through chain.Add; the count excludes the terminator.
int Add(TFrameHookChain& chain, std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return chain.Add(static_cast<int>(words.size()), argv.data());
}

// Only the luma plane is filled: 16 rows of 16 bytes set to luma. Chroma keeps whatever
// av_frame_get_buffer left there.
AVFramePtr GrayFrame(uint8_t luma)
{
    AVFramePtr frame = MakeFrame();
    frame->width = 16;
    frame->height = 16;
    frame->format = AV_PIX_FMT_YUV420P;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < 16; ++y)
        std::fill_n(frame->data[0] + y * frame->linesize[0], 16, luma);
    return frame;
}

}  // namespace

TEST(FrameHooks, ModuleNamedTwiceIsLoadedOnceAndConfiguredTwice)
{
    TFrameHookChain chain;
    ASSERT_EQ(Add(chain, {HOOK_INVERT_LUMA, "first"}), 0);
    InvertLumaModule module;
    // The first Add configured once before the module could be opened, hence the -1. The count is
    // taken as it stood before both Adds.
    const int configuredBefore = module.configured() - 1;
    ASSERT_EQ(Add(chain, {HOOK_INVERT_LUMA, "second"}), 0);
    EXPECT_EQ(module.configured(), configuredBefore + 2) << "both hooks run in the same loaded module";

    FrameHookEntry* first = chain.Head();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->next, nullptr);
    // Each hook gets a context of its own, which holds its own argument.
    EXPECT_NE(first->context, first->next->context);
    EXPECT_STREQ(module.contextArgument(first->context), "first");
    EXPECT_STREQ(module.contextArgument(first->next->context), "second");

    // Two inversions give the picture back; the chain ran both, in order.
    AVFramePtr frame = GrayFrame(40);
    const int processedBefore = module.processed();
    chain.Process(frame.get(), 0);
    EXPECT_EQ(module.processed(), processedBefore + 2);
    EXPECT_EQ(frame->data[0][0], 40);

    const int releasedBefore = module.released();
    // Release must call each hook's release once and leave the chain empty.
    chain.Release();
    EXPECT_TRUE(chain.Empty());
    EXPECT_EQ(module.released(), releasedBefore + 2);
}

TEST(FrameHooks, ErrorCodesAndMessages)
{
    LogRecorder log;
    TFrameHookChain chain;
    // A call with no words is rejected with -2.
    EXPECT_EQ(chain.Add(0, nullptr), -2);

    // -1 means the module could not be loaded and -2 a missing entry point. A refusal from
    // Configure returns -22. Each failure logs an error naming the module.
    EXPECT_EQ(Add(chain, {"/nonexistent/hook.so"}), -1);
    EXPECT_TRUE(log.Has(llError, "/nonexistent/hook.so"));

    EXPECT_EQ(Add(chain, {HOOK_NO_PROCESS}), -2);
    EXPECT_TRUE(log.Has(llError, std::string("Failed to find Process entrypoint in ") + HOOK_NO_PROCESS));

    EXPECT_EQ(Add(chain, {HOOK_NO_CONFIGURE, "an-argument"}), -2);
    EXPECT_TRUE(log.Has(llError, std::string("Failed to find Configure entrypoint in ") + HOOK_NO_CONFIGURE));
    // Configure is required only when arguments are given.
    EXPECT_EQ(Add(chain, {HOOK_NO_CONFIGURE}), 0) << "without arguments Configure is not needed";

    EXPECT_EQ(Add(chain, {HOOK_INVERT_LUMA, "refuse"}), -22);
    EXPECT_TRUE(log.Has(llError, std::string("Failed to Configure ") + HOOK_INVERT_LUMA));

    // Of all these calls, only the HOOK_NO_CONFIGURE one without arguments joined the chain.
    ASSERT_NE(chain.Head(), nullptr);
    EXPECT_EQ(chain.Head()->next, nullptr) << "refused hooks are not in the chain";
}

TEST(FrameHooks, VhookOptionSplitsItsValueAndCleanupReleases)
{
    auto job = MakeJob();
    EXPECT_FALSE(job->FrameHooksActive());
    // With a '|' in the value, it is split only at '|', and blanks inside and at the start of the
    // pieces are kept.
    job->SetOption("vhook", std::string(HOOK_INVERT_LUMA) + "|with blank| last");
    EXPECT_TRUE(job->FrameHooksActive());
    InvertLumaModule module;
    ASSERT_EQ(module.lastArgc(), 3);
    EXPECT_STREQ(module.lastArgv(0), HOOK_INVERT_LUMA);
    EXPECT_STREQ(module.lastArgv(1), "with blank");
    EXPECT_STREQ(module.lastArgv(2), " last");

    // Without '|', runs of blanks split the value and empty words are dropped: "  a  b" gives a
    // and b.
    job->SetOption("vhook", std::string(HOOK_INVERT_LUMA) + "  a  b");
    ASSERT_EQ(module.lastArgc(), 3);
    EXPECT_STREQ(module.lastArgv(1), "a");
    EXPECT_STREQ(module.lastArgv(2), "b");

    const std::string refused = std::string(HOOK_INVERT_LUMA) + " refuse";
    // A refused hook makes SetOption fail, and the message carries the whole value.
    EXPECT_EQ(FailureOf([&] { job->SetOption("vhook", refused); }), "Failed to add video hook function: " + refused);

    const int releasedBefore = module.released();
    job->Reset();
    EXPECT_FALSE(job->FrameHooksActive());
    // Reset releases the two hooks that were added; the refused one adds no release.
    EXPECT_EQ(module.released(), releasedBefore + 2);
}
