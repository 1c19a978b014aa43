// Test support for engine jobs: a configured job, and what its callbacks reported.
#pragma once

#include "media/FFmpegLoader.h"
#include "engine/FFmpeg.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

inline std::unique_ptr<TCustomFFmpeg> MakeJob()
{
    EXPECT_TRUE(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
    auto job = std::make_unique<TCustomFFmpeg>(16);
    job->Reset();
    return job;
}

// Every stream of the next output is copied.
inline void CopyAll(TCustomFFmpeg& job)
{
    job.SetOption("vcodec", "copy");
    job.SetOption("acodec", "copy");
    job.SetOption("scodec", "copy");
}

struct ProgressReport {
    int fileIndex;
    int64_t totalDuration;
    int64_t currentTime;
    int64_t outputSize;
    float quality;
    int fps;
    int frameNumber;
};

// Records every OnProgress and OnTerminate of a job.
struct JobEvents {
    std::mutex mutex;
    std::vector<ProgressReport> reports;
    std::vector<std::thread::id> terminateThreads;

    void Attach(TCustomFFmpeg& job)
    {
        job.OnProgress = [this](TCustomFFmpeg*, int file, int64_t total, int64_t current, int64_t size, float,
                                float quality, int fps, int frame) {
            std::lock_guard lock(mutex);
            reports.push_back({file, total, current, size, quality, fps, frame});
        };
        job.OnTerminate = [this](TCustomFFmpeg*) {
            std::lock_guard lock(mutex);
            terminateThreads.push_back(std::this_thread::get_id());
        };
    }
    size_t TerminateCount()
    {
        std::lock_guard lock(mutex);
        return terminateThreads.size();
    }
};

}  // namespace vantrel::test
