// Codec threads of the component's jobs: each job's share of the cores, the threads its codecs
// really start (read from /proc while the jobs run) and the priority those threads run at.
#include "ComponentTestSupport.h"

#include "conversion/CodecThreadShare.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct ThreadState {
    pid_t tid;
    int nice;
    int policy;
};

// Every thread of this process with its nice value and scheduling policy (fields 19 and 41 of
// its stat line; the fields are counted after the command name, which may hold blanks).
std::vector<ThreadState> ProcessThreads()
{
    std::vector<ThreadState> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(entry.path() / "stat");
        const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            continue;  // ended meanwhile
        std::istringstream rest(line.substr(nameEnd + 1));
        const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
        if (fields.size() < 39)
            continue;
        threads.push_back({static_cast<pid_t>(std::stol(entry.path().filename().string())), std::stoi(fields[16]),
                           std::stoi(fields[38])});
    }
    return threads;
}

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Decodes H.264 and encodes MPEG-4 (both codecs thread), reading at the source's own rate so the
// job is still running when the test looks at it.
TOutputOptions SlowMpeg4Options(double seconds)
{
    TOutputOptions options;
    InitOutputOptions(options);
    options.VideoCodec = "mpeg4";
    options.VideoBitRate = 400000;
    options.AudioCodec = "mp2";
    options.ExtOptions = "re=1";
    options.RecordingTime = static_cast<int64_t>(seconds * 1e6);
    return options;
}

TOutputOptions SlowX264Options(double seconds)
{
    TOutputOptions options = SlowMpeg4Options(seconds);
    options.VideoCodec = "libx264";
    options.AudioCodec = "aac";
    return options;
}

// Runs `options` on `jobs` copies of small.mp4, all at once, and takes the threads of the process
// once every job has reported progress: those that were not there before, without the workers.
struct RunningJobs {
    std::vector<ThreadState> workers;
    std::vector<ThreadState> codecThreads;
    std::vector<int> shares;  // each task's codec thread count
};

RunningJobs SampleRunningJobs(int jobs, TThreadPriority priority, const TOutputOptions& options,
                              const std::string& extension)
{
    RunningJobs sample;
    ScratchDir dir;
    TestVCL vcl;
    vcl.SetTriggerEventInMainThread(false);
    vcl.SetProgressInterval(100);
    vcl.SetThreadPriority(priority);
    for (int i = 0; i < jobs; ++i)
        vcl.AddCopyTask(dir, "small.mp4", options, extension);
    Recorder recorder(vcl);
    std::mutex mutex;
    std::set<pid_t> workerTids;
    recorder.onProgress = [&](const TProgressInfo&) {
        std::lock_guard lock(mutex);
        workerTids.insert(CurrentTid());
    };
    // A sanitizer's runtime starts its own helper thread when the process creates its first
    // thread; one started and joined here puts that helper among the threads already there.
    std::thread([] {}).join();
    std::set<pid_t> before;
    for (const ThreadState& t : ProcessThreads())
        before.insert(t.tid);

    vcl.StartTask(jobs);
    std::vector<int> all(jobs);
    std::iota(all.begin(), all.end(), 0);
    const bool running = recorder.WaitProgressFrom(all, 120s);
    const std::vector<ThreadState> during = ProcessThreads();
    EXPECT_TRUE(running) << "the jobs did not all report progress";
    EXPECT_TRUE(recorder.WaitFinal(120s));
    for (int i = 0; i < jobs; ++i)
        sample.shares.push_back(vcl.Tasks().Get(i)->CodecThreadCount());
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_FALSE(end.ErrorFlag) << index << ": " << end.ErrorMessage;

    std::lock_guard lock(mutex);
    for (const ThreadState& t : during) {
        if (before.count(t.tid))
            continue;
        (workerTids.count(t.tid) ? sample.workers : sample.codecThreads).push_back(t);
    }
    return sample;
}

}  // namespace

TEST(CodecThreadShare, AloneAutomaticElseAnEqualShareOfAtLeastOne)
{
    const struct {
        int jobs;
        int cores;
        int share;
    } cases[] = {{1, 2, 0}, {1, 1, 0}, {0, 8, 0}, {2, 2, 1}, {3, 2, 1}, {10, 2, 1},
                 {2, 8, 4}, {3, 8, 2}, {2, 1, 1}, {4, 16, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CodecThreadShare(c.jobs, c.cores), c.share) << c.jobs << " jobs, " << c.cores << " cores";
    EXPECT_GE(AvailableCores(), 1);
}

// Which share each task got, for runs of more tasks than jobs at once: the share is decided when
// a task starts, from the jobs that run beside it.
TEST(CodecThreads, EachTaskGetsItsShareWhenItStarts)
{
    const int cores = AvailableCores();
    const struct {
        int jobsAtOnce;  // StartTask's thread count; 0 = one task after another in this thread
        int tasks;
        std::vector<int> shares;
    } cases[] = {
        {1, 3, {0, 0, 0}},
        {0, 2, {0, 0}},
        {2, 3, {CodecThreadShare(2, cores), CodecThreadShare(2, cores), CodecThreadShare(2, cores)}},
        {5, 2, {CodecThreadShare(2, cores), CodecThreadShare(2, cores)}},
        {2, 1, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.jobsAtOnce) + " at once, " + std::to_string(c.tasks) + " tasks");
        ScratchDir dir;
        TestVCL vcl;
        vcl.SetTriggerEventInMainThread(false);
        for (int i = 0; i < c.tasks; ++i)
            vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(0.3));
        Recorder recorder(vcl);
        vcl.StartTask(c.jobsAtOnce);
        ASSERT_TRUE(recorder.WaitFinal(60s));
        for (int i = 0; i < c.tasks; ++i)
            EXPECT_EQ(vcl.Tasks().Get(i)->CodecThreadCount(), c.shares[i]) << "task " << i;
        vcl.ClearTasks();
    }
}

TEST(CodecThreads, OneJobUsesEveryCoreAndTwoJobsShareThem)
{
    const int cores = AvailableCores();
    {
        SCOPED_TRACE("one job");
        const RunningJobs one = SampleRunningJobs(1, tpNormal, SlowMpeg4Options(1.5), "avi");
        EXPECT_EQ(one.shares, std::vector<int>{0});
        EXPECT_EQ(one.workers.size(), 1u);
        // The H.264 decoder's frame threads and the MPEG-4 encoder's slice threads.
        if (cores > 1)
            EXPECT_GE(static_cast<int>(one.codecThreads.size()), cores);
        else
            EXPECT_EQ(one.codecThreads.size(), 0u);
    }
    {
        SCOPED_TRACE("two jobs");
        const RunningJobs two = SampleRunningJobs(2, tpNormal, SlowMpeg4Options(1.5), "avi");
        const int share = CodecThreadShare(2, cores);
        EXPECT_EQ(two.shares, (std::vector<int>{share, share}));
        EXPECT_EQ(two.workers.size(), 2u);
        // A codec with one thread starts none; with n threads the decoder starts n and the
        // encoder n - 1 (the worker does a slice itself); the audio codecs start none.
        if (share == 1)
            EXPECT_EQ(two.codecThreads.size(), 0u);
        else
            EXPECT_LE(static_cast<int>(two.codecThreads.size()), 2 * (2 * share - 1));
    }
}

// Codec threads are started by the worker when it opens the codecs, and take its priority with
// them: libavcodec's own threads and libx264's.
TEST(CodecThreads, CodecThreadsRunAtTheThreadPriority)
{
    if (AvailableCores() < 2)
        GTEST_SKIP() << "one core: the codecs start no threads";
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid()));
    const struct {
        const char* name;
        TThreadPriority priority;
        TOutputOptions options;
        const char* extension;
        int policy;
        int nice;
    } cases[] = {
        // The idle policy leaves the nice value as it was.
        {"idle, MPEG-4", tpIdle, SlowMpeg4Options(0.6), "avi", SCHED_IDLE, ownNice},
        {"lowest, MPEG-4", tpLowest, SlowMpeg4Options(0.6), "avi", SCHED_OTHER, 10},
        {"idle, H.264", tpIdle, SlowX264Options(0.6), "mp4", SCHED_IDLE, ownNice},
        {"lower, H.264", tpLower, SlowX264Options(0.6), "mp4", SCHED_OTHER, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunningJobs job = SampleRunningJobs(1, c.priority, c.options, c.extension);
        ASSERT_EQ(job.workers.size(), 1u);
        EXPECT_FALSE(job.codecThreads.empty());
        std::vector<ThreadState> all = job.workers;
        all.insert(all.end(), job.codecThreads.begin(), job.codecThreads.end());
        for (const ThreadState& t : all) {
            EXPECT_EQ(t.policy, c.policy) << "thread " << t.tid;
            EXPECT_EQ(t.nice, c.nice) << "thread " << t.tid;
        }
    }
    // The test's own thread kept its priority.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}
