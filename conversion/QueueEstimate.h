// TQueueEstimate: the remaining time of each converting job and of the whole queue, from the
// throughput measured while the jobs convert.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace vantrel {

// Throughput is media time converted per wall time, per job, over the last kWindowMs of its
// reports. A converting job's remaining time is its remaining media time at its own rate; the
// queue's plays the rest of the run forward: the converting jobs keep their slots, and each
// waiting job takes the first slot that frees, converting at the mean rate of the measured jobs.
// Nothing is estimated before a rate has been measured over kMinSpanMs.
class TQueueEstimate {
public:
    static constexpr int64_t kWindowMs = 10000;
    static constexpr int64_t kMinSpanMs = 2000;

    // A new run: the media microseconds of each job in start order (below zero when unknown),
    // and how many jobs run at once.
    void Start(std::vector<int64_t> durations, int slots);
    // A report of `job`: `converted` media microseconds of `total` (total below zero: unknown)
    // at wall time nowMs.
    void Progress(int job, int64_t converted, int64_t total, int64_t nowMs);
    // The job has ended (completed, failed or stopped).
    void Finished(int job);
    // Forgets the measured rates of the converting jobs, after a pause, so that the time the run
    // stood still does not count as slow converting.
    void RestartRates();

    // Milliseconds; -1 while it cannot be estimated.
    int64_t JobRemainingMs(int job) const;
    int64_t QueueRemainingMs() const;

private:
    struct Sample {
        int64_t Ms;
        int64_t Converted;
    };
    struct Job {
        int64_t Duration = -1;
        int64_t Converted = 0;
        bool Started = false;
        bool Finished = false;
        double LastRate = -1;  // media us per wall ms, kept when the job ends
        std::deque<Sample> Samples;
    };
    // Media microseconds per wall millisecond over the job's window; -1 before kMinSpanMs.
    double Rate(const Job& job) const;
    double MeanRate() const;
    int64_t Remaining(const Job& job) const;

    std::vector<Job> m_jobs;
    int m_slots = 1;
};

}  // namespace vantrel
