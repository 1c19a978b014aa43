// The run's output: a live progress bar per running job on a terminal, plain lines otherwise,
// and messages that may come from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace vantrel::cli {

struct TJobProgress {
    int64_t CurrentMicroseconds = 0;
    int64_t TotalMicroseconds = -1;  // unknown when not above 0
    int FramesPerSecond = -1;        // negative without video
};

class TProgressDisplay {
public:
    // live: redraw bars in place (a terminal); otherwise print a line per tenth of each job.
    TProgressDisplay(bool live, std::FILE* out);
    ~TProgressDisplay();

    void Progress(int job, const std::string& name, const TJobProgress& progress);
    // The job's bar goes away and `line` is printed in its place (on the error stream when
    // `error` is set).
    void Finished(int job, const std::string& line, bool error = false);
    // A line printed above the bars, on the error stream when `error` is set.
    void Message(const std::string& line, bool error = false);

    // "[#####-----]  50%  12.0 s  25 fps  ETA 00:12"; exposed for tests.
    static std::string ProgressText(const TJobProgress& progress, std::chrono::steady_clock::duration elapsed);

private:
    struct TBar {
        std::string Name;
        TJobProgress Progress;
        std::chrono::steady_clock::time_point Started;
        int PrintedTenth = -1;
    };
    void PrintLine(const std::string& line, bool error);
    void EraseBars();
    void DrawBars();

    const bool m_live;
    std::FILE* const m_out;
    std::mutex m_lock;  // guards everything below and the writes to m_out
    std::map<int, TBar> m_bars;
    int m_drawnLines = 0;
};

}  // namespace vantrel::cli
