/*
 * Keeps each job's progress samples in a sliding window and turns them into remaining times.
 * Progress appends and trims samples, Finished freezes a job and keeps its last rate, and
 * RestartRates drops the samples of running jobs after a pause. QueueRemainingMs plays the slots
 * forward with a min-heap, and the waiting jobs convert at the mean rate.
 */
#include "conversion/QueueEstimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace vantrel {

void TQueueEstimate::Start(std::vector<int64_t> durations, int slots)
{
    m_jobs.assign(durations.size(), Job{});
    for (size_t i = 0; i < durations.size(); ++i)
        m_jobs[i].Duration = durations[i];
    // At least one slot, so the waiting jobs always have a slot to go into.
    m_slots = std::max(1, slots);
}

void TQueueEstimate::Progress(int job, int64_t converted, int64_t total, int64_t nowMs)
{
    if (job < 0 || job >= static_cast<int>(m_jobs.size()))
        return;
    Job& j = m_jobs[job];
    if (j.Finished)
        return;
    j.Started = true;
    // A total at or below zero keeps the earlier duration.
    if (total > 0)
        j.Duration = total;
    j.Converted = std::max<int64_t>(0, converted);
    // Example: with samples at 0, 1000 and 5000 ms and a report at 12000, the window starts at
    // 2000, so only the 0 sample goes, and the remaining span from 1000 to 12000 covers the
    // window.
    j.Samples.push_back({nowMs, j.Converted});
    // Keep one sample at or before the window's start, so the span covers the whole window.
    while (j.Samples.size() > 2 && j.Samples[1].Ms <= nowMs - kWindowMs)
        j.Samples.pop_front();
    // Only a positive rate replaces LastRate, which MeanRate uses once the job has finished.
    if (const double rate = Rate(j); rate > 0)
        j.LastRate = rate;
}

void TQueueEstimate::Finished(int job)
{
    if (job < 0 || job >= static_cast<int>(m_jobs.size()))
        return;
    Job& j = m_jobs[job];
    j.Finished = true;
    j.Samples.clear();
}

void TQueueEstimate::RestartRates()
{
    for (Job& job : m_jobs)
        if (!job.Finished)
            job.Samples.clear();
}

double TQueueEstimate::Rate(const Job& job) const
{
    if (job.Samples.size() < 2)
        return -1;
    const Sample& first = job.Samples.front();
    const Sample& last = job.Samples.back();
    // Example: 30,000,000 us over 10,000 ms gives 3000 us per ms, three times real time; a span
    // under 2000 ms reads -1.
    if (last.Ms - first.Ms < kMinSpanMs)
        return -1;
    return static_cast<double>(last.Converted - first.Converted) / static_cast<double>(last.Ms - first.Ms);
}

double TQueueEstimate::MeanRate() const
{
    double sum = 0;
    int count = 0;
    for (const Job& job : m_jobs) {
        // Waiting jobs and jobs with too short a span give -1 and are left out of the mean.
        const double rate = job.Finished ? job.LastRate : Rate(job);
        if (rate > 0) {
            sum += rate;
            ++count;
        }
    }
    return count > 0 ? sum / count : -1;
}

int64_t TQueueEstimate::Remaining(const Job& job) const
{
    return std::max<int64_t>(0, job.Duration - job.Converted);
}

int64_t TQueueEstimate::JobRemainingMs(int job) const
{
    if (job < 0 || job >= static_cast<int>(m_jobs.size()))
        return -1;
    const Job& j = m_jobs[job];
    const double rate = Rate(j);
    if (j.Finished || !j.Started || j.Duration < 0 || rate <= 0)
        return -1;
    // Example: 60,000,000 us left at 3000 us per ms gives 20,000 ms.
    return static_cast<int64_t>(std::llround(Remaining(j) / rate));
}

int64_t TQueueEstimate::QueueRemainingMs() const
{
    const double mean = MeanRate();
    if (mean <= 0)
        return -1;
    // Each slot's time until it is free: the converting jobs first, then the waiting ones in
    // order, each into the slot that frees first.
    std::priority_queue<double, std::vector<double>, std::greater<double>> slots;
    std::vector<double> waiting;
    for (const Job& job : m_jobs) {
        if (job.Finished)
            continue;
        // One unfinished job of unknown length makes the whole queue's time unknown.
        if (job.Duration < 0)
            return -1;
        const double rate = job.Started && Rate(job) > 0 ? Rate(job) : mean;
        const double ms = Remaining(job) / rate;
        // Started jobs beyond the slot count are placed as waiting ones.
        if (job.Started && static_cast<int>(slots.size()) < m_slots)
            slots.push(ms);
        else
            waiting.push_back(ms);
    }
    while (static_cast<int>(slots.size()) < m_slots)
        slots.push(0);
    double end = 0;
    // Example: with two slots free at 5000 and 8000 ms and waiting jobs of 4000 and 6000 ms,
    // 5000+4000 gives 9000, then 8000+6000 gives 14000, which is the queue's end.
    for (const double ms : waiting) {
        const double start = slots.top();
        slots.pop();
        slots.push(start + ms);
    }
    while (!slots.empty()) {
        end = std::max(end, slots.top());
        slots.pop();
    }
    return static_cast<int64_t>(std::llround(end));
}

}  // namespace vantrel
