// The queue estimate on a scripted clock: a simulated run of four files at two jobs reports
// progress as the component does, and the estimates are held against the run's real end.
#include "conversion/QueueEstimate.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace vantrel;

namespace {

struct Report {
    int64_t Ms;
    int Job;
    int64_t Converted;
    int64_t Total;
    bool Ended;
};

// Four jobs at two slots, reports every 500 ms: each job converts at its own speed (media
// seconds per second) with ±10 % noise per report and at half speed in its first second, as
// encoders do while they fill. Returns the reports in order and the run's end in `endMs`.
std::vector<Report> SimulateRun(const std::vector<double>& seconds, const std::vector<double>& speeds, int slotCount,
                                int64_t& endMs)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(0.9, 1.1);
    std::vector<Report> reports;
    std::vector<double> converted(seconds.size(), 0), runningFor(seconds.size(), 0);
    std::vector<int> running;
    size_t next = 0;
    int64_t now = 0;
    while (next < seconds.size() || !running.empty()) {
        while (static_cast<int>(running.size()) < slotCount && next < seconds.size())
            running.push_back(static_cast<int>(next++));
        now += 500;
        std::vector<int> still;
        for (const int job : running) {
            const double speed = speeds[job] * noise(random) * (runningFor[job] < 1.0 ? 0.5 : 1.0);
            converted[job] = std::min(seconds[job], converted[job] + speed * 0.5);
            runningFor[job] += 0.5;
            const bool ended = converted[job] >= seconds[job];
            reports.push_back({now, job, std::llround(converted[job] * 1e6), std::llround(seconds[job] * 1e6), ended});
            if (!ended)
                still.push_back(job);
        }
        running = still;
    }
    endMs = now;
    return reports;
}

}  // namespace

class QueueEstimateTest : public QObject {
    Q_OBJECT

private slots:
    void fourFilesAtTwoJobs()
    {
        const std::vector<double> seconds{120, 75, 180, 105};
        const std::vector<double> speeds{2.8, 3.2, 3.0, 2.9};
        int64_t endMs = 0;
        const std::vector<Report> reports = SimulateRun(seconds, speeds, 2, endMs);
        const double totalWork = 120 + 75 + 180 + 105;

        TQueueEstimate estimate;
        std::vector<int64_t> durations;
        for (const double s : seconds)
            durations.push_back(std::llround(s * 1e6));
        estimate.Start(durations, 2);
        QCOMPARE(estimate.QueueRemainingMs(), int64_t(-1));

        std::vector<double> converted(seconds.size(), 0);
        int checkedPoints = 0;
        double nextPoint = 0.2;
        for (const Report& r : reports) {
            estimate.Progress(r.Job, r.Converted, r.Total, r.Ms);
            converted[r.Job] = r.Converted / 1e6;
            if (r.Ended)
                estimate.Finished(r.Job);
            // Nothing is shown before a rate has been measured over two seconds.
            if (r.Ms < TQueueEstimate::kMinSpanMs) {
                QCOMPARE(estimate.QueueRemainingMs(), int64_t(-1));
                QCOMPARE(estimate.JobRemainingMs(r.Job), int64_t(-1));
            }
            double done = 0;
            for (const double c : converted)
                done += c;
            // From a fifth of the work on, at every further fifth while a third of a minute is
            // left: within 15 % of the real remaining time.
            if (done / totalWork >= nextPoint && endMs - r.Ms > 20000) {
                const double real = static_cast<double>(endMs - r.Ms);
                const double estimated = static_cast<double>(estimate.QueueRemainingMs());
                QVERIFY2(std::abs(estimated - real) <= 0.15 * real,
                         qPrintable(QStringLiteral("at %1 %: estimated %2 ms, real %3 ms")
                                        .arg(nextPoint * 100)
                                        .arg(estimated)
                                        .arg(real)));
                ++checkedPoints;
                nextPoint += 0.2;
            }
        }
        QVERIFY(checkedPoints >= 3);
        QCOMPARE(estimate.QueueRemainingMs(), int64_t(0));
    }

    void aConvertingJobsOwnRemainingTime()
    {
        TQueueEstimate estimate;
        estimate.Start({60000000, 30000000}, 1);
        // 2 media seconds per wall second over the last ten seconds: 40 s left take 20 s.
        for (int64_t ms = 0; ms <= 10000; ms += 500)
            estimate.Progress(0, ms * 2000, 60000000, ms);
        QCOMPARE(estimate.JobRemainingMs(0), int64_t(20000));
        QCOMPARE(estimate.JobRemainingMs(1), int64_t(-1));  // waiting
        // The waiting job follows at the measured rate: 20 s + 15 s.
        QCOMPARE(estimate.QueueRemainingMs(), int64_t(35000));
    }

    void aPauseDoesNotCountAsSlowConverting()
    {
        TQueueEstimate estimate;
        estimate.Start({60000000}, 1);
        for (int64_t ms = 0; ms <= 4000; ms += 500)
            estimate.Progress(0, ms * 2000, 60000000, ms);
        estimate.RestartRates();
        // Sixty seconds paused; then the same speed again.
        QCOMPARE(estimate.JobRemainingMs(0), int64_t(-1));
        for (int64_t ms = 64500; ms <= 68000; ms += 500)
            estimate.Progress(0, (ms - 60000) * 2000, 60000000, ms);
        QCOMPARE(estimate.JobRemainingMs(0), int64_t(22000));  // 44 s left at 2x
    }

    void unknownDurationsAreNotEstimated()
    {
        TQueueEstimate estimate;
        estimate.Start({-1, 10000000}, 2);
        for (int64_t ms = 0; ms <= 4000; ms += 500)
            estimate.Progress(1, ms * 1000, 10000000, ms);
        QCOMPARE(estimate.JobRemainingMs(1), int64_t(6000));
        QCOMPARE(estimate.QueueRemainingMs(), int64_t(-1));
    }
};

QTEST_APPLESS_MAIN(QueueEstimateTest)
#include "QueueEstimateTest.moc"
