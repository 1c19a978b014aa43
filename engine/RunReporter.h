// TRunReporter: the statistics of one run (bytes written per kind, pictures duplicated and
// dropped, elapsed time), the periodic status line or progress event, and the final summary.
#pragma once

#include "engine/JobLog.h"
#include "engine/OptionState.h"
#include "engine/TranscodeRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vantrel {

class TCustomFFmpeg;

class TRunReporter {
public:
    using ProgressEvent = std::function<void(TCustomFFmpeg* sender, int fileIndex, int64_t totalDuration,
                                             int64_t currentTime, int64_t outputSize, float bitrate,
                                             float quality, int fps, int frameNumber)>;

    // onProgress is the job's event, read at each report; interval: microseconds between reports.
    TRunReporter(TCustomFFmpeg& job, const ProgressEvent& onProgress, const TOptionState& options,
                 int64_t totalDuration, int64_t interval);

    // The run's clock starts: elapsed time and the report interval count from here.
    void Start();
    // True (once per interval) when the next periodic report is due.
    bool Due();

    void AddVideoBytes(int64_t bytes) { m_videoSize += bytes; }
    void AddAudioBytes(int64_t bytes) { m_audioSize += bytes; }
    void AddHeaderBytes(int64_t bytes) { m_extraSize += bytes; }
    int64_t VideoBytes() const { return m_videoSize; }
    void CountDropped();
    void CountDuplicated(int copies);

    // The status line (or the progress event) for the streams as they stand; isFinal adds the
    // summary of what was written. totalSize: bytes of the first output so far.
    void Report(const std::vector<TOutputStream>& osts, int64_t totalSize, bool isFinal, int fileIndex);

private:
    // The frame, fps and quality part of the line; false before the first picture is out.
    bool DescribePictures(const std::vector<TOutputStream>& osts, bool isFinal, std::string& line);
    void Summarise(int64_t totalSize) const;

    TCustomFFmpeg& m_job;
    const ProgressEvent& m_onProgress;
    const TOptionState& m_opt;
    TJobLog m_log;
    const int64_t m_totalDuration;
    const int64_t m_interval;

    int64_t m_videoSize = 0, m_audioSize = 0, m_extraSize = 0;
    int m_nbFramesDup = 0, m_nbFramesDrop = 0;
    bool m_dupDropChanged = false;
    int64_t m_timerStart = 0;
    int64_t m_lastReportTime = 0;
    // Filled by DescribePictures for the progress event.
    int m_frameNumber = -1, m_fps = -1;
    float m_quality = -1.0f;
};

}  // namespace vantrel
