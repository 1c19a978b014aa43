// The run's statistics, status line, progress event and final summary.
#include "engine/RunReporter.h"

#include "base/Format.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavutil/time.h>
}

namespace vantrel {

TRunReporter::TRunReporter(TCustomFFmpeg& job, const ProgressEvent& onProgress, const TOptionState& options,
                           int64_t totalDuration, int64_t interval)
    : m_job(job), m_onProgress(onProgress), m_opt(options), m_log(&job), m_totalDuration(totalDuration),
      m_interval(interval)
{
}

void TRunReporter::Start()
{
    // Elapsed time for fps and the interval for Due both count from this moment.
    m_timerStart = av_gettime();
    m_lastReportTime = m_timerStart;
}

bool TRunReporter::Due()
{
    const int64_t now = av_gettime();
    // A report is due only strictly after a full interval, so the first one comes at least one
    // interval after Start.
    if (now - m_lastReportTime <= m_interval)
        return false;
    m_lastReportTime = now;
    return true;
}

void TRunReporter::CountDropped()
{
    ++m_nbFramesDrop;
    m_dupDropChanged = true;
}

void TRunReporter::CountDuplicated(int copies)
{
    m_nbFramesDup += copies;
    m_dupDropChanged = true;
}

bool TRunReporter::DescribePictures(const std::vector<TOutputStream>& osts, bool isFinal, std::string& line)
{
    bool haveVideo = false;
    // Reset each report so the progress event gets -1 when no active video stream is found.
    m_frameNumber = m_fps = -1;
    m_quality = -1.0f;
    for (const TOutputStream& ost : osts) {
        const bool isVideo = ost.codec->codec_type == AVMEDIA_TYPE_VIDEO;
        // Quality in lambda units is divided into a quantiser value. Streams that are not encoded
        // report -1.
        const float q = ost.encodingNeeded ? ost.encoder->Quality() / static_cast<float>(FF_QP2LAMBDA) : -1.0f;
        // Only the first active video stream gives the frame count and fps; each later video
        // stream adds just its q.
        if (haveVideo && isVideo)
            line += Format("q=%2.1f ", q);
        if (!haveVideo && isVideo && ost.active) {
            const double elapsed = (av_gettime() - m_timerStart) / 1000000.0;
            m_frameNumber = ost.frameNumber;
            // Returning false makes Report skip the whole line until the first picture is out.
            if (m_frameNumber < 1)
                return false;
            // Rounded to the nearest whole number: 250 frames in 10 s gives 25. It is 0 during the
            // first second.
            m_fps = elapsed > 1 ? static_cast<int>(m_frameNumber / elapsed + 0.5) : 0;
            m_quality = q;
            line += Format("frame=%5d fps=%3d q=%3.1f ", m_frameNumber, m_fps, q);
            if (isFinal)
                line += "L";
            haveVideo = true;
        }
    }
    return true;
}

void TRunReporter::Report(const std::vector<TOutputStream>& osts, int64_t totalSize, bool isFinal, int fileIndex)
{
    std::string line;
    if (!DescribePictures(osts, isFinal, line))
        return;
    double ti1 = 1e10;
    bool anyWritten = false;
    for (const TOutputStream& ost : osts) {
        const double t = WrittenSeconds(ost);
        // The output time is that of the stream that has written the least, ignoring streams with
        // nothing written.
        if (t > 0 && t < ti1) {
            ti1 = t;
            anyWritten = true;
        }
    }
    // Before anything is written there is no output time yet.
    if (!anyWritten || ti1 < 0.01)
        ti1 = 0.01;

    if (m_onProgress || m_opt.verbose > 0 || isFinal) {
        // Bytes times 8 per second, in kbit/s: 1000000 bytes over 8 s gives 1000 kbit/s. The 0.01
        // s floor keeps the division bounded.
        const double bitrate = totalSize * 8 / ti1 / 1000.0;
        line += Format("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", totalSize / 1024.0, ti1, bitrate);
        if (m_nbFramesDup || m_nbFramesDrop) {
            line += Format(" dup=%d drop=%d", m_nbFramesDup, m_nbFramesDrop);
            // With a progress event set, the status line is otherwise not logged, so a change in
            // dup or drop counts is logged once here.
            if (m_dupDropChanged && m_opt.verbose >= 0 && m_onProgress) {
                m_dupDropChanged = false;
                m_log.Log(llVerbose, line);
            }
        }
        if (m_onProgress)
            m_onProgress(&m_job, fileIndex, m_totalDuration, static_cast<int64_t>(ti1 * 1000000), totalSize,
                         static_cast<float>(bitrate), m_quality, m_fps, m_frameNumber);
        else if (m_opt.verbose >= 0)
            m_log.Log(llVerbose, line);
    }
    if (isFinal && m_opt.verbose >= 0)
        Summarise(totalSize);
}

void TRunReporter::Summarise(int64_t totalSize) const
{
    const double payload = static_cast<double>(m_videoSize + m_audioSize + m_extraSize);
    // Overhead is the container's bytes beyond the payload, as a percentage: 1050000 total over
    // 1000000 payload gives 5%. It is 0 when nothing was written.
    const double overhead = payload > 0 ? 100.0 * (totalSize - payload) / payload : 0.0;
    m_log.LogF(llVerbose, "video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %f%%\r\n",
               m_videoSize / 1024.0, m_audioSize / 1024.0, m_extraSize / 1024.0, overhead);
}

}  // namespace vantrel
