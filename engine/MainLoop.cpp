// The transcode: set-up, the main loop that reads packets from the input with the smallest
// output time and routes them to the outputs, the join-mode input switch, and progress reports.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/TimestampContinuity.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavutil/time.h>
}

#include <chrono>
#include <cmath>
#include <thread>

namespace vantrel {
namespace {

constexpr std::chrono::milliseconds kTryAgainSleep{10};

int FrameLimitIndex(AVMediaType type)
{
    return type >= AVMEDIA_TYPE_VIDEO && type <= AVMEDIA_TYPE_SUBTITLE ? static_cast<int>(type) : -1;
}


double StreamTime(const TOutputStream& ost)
{
    return static_cast<double>(ost.settings->ptsCounter) * av_q2d(ost.st->time_base);
}

}  // namespace

void TCustomFFmpeg::Transcode()
{
    TranscodeRun run;
    m_trailersWritten = false;
    m_videoSize = m_audioSize = m_extraSize = 0;
    m_nbFramesDup = m_nbFramesDrop = 0;
    m_dupDropChanged = false;
    m_frameCounter = 0;
    BuildTables(run);
    BuildOutputStreams(run);
    OpenEncoders(run);
    OpenDecoders(run);
    InitInputPts(run);
    ApplyMetadataMaps(run);
    CopyChapters(run);
    WriteHeaders(run);
    PrintStreamMapping(run);

    m_timerStart = Now();
    run.lastReportTime = m_timerStart;
    AVPacket* packet = run.packet.get();

    while (!m_stopRequested) {
        WaitWhilePaused();
        if (m_stopRequested)
            break;

        const int f = SelectInputFile(run);
        if (f < 0) {
            if (m_joinMode || run.noPacketCount == 0)
                break;
            run.noPacket.assign(run.noPacket.size(), false);
            run.noPacketCount = 0;
            std::this_thread::sleep_for(kTryAgainSleep);
            continue;
        }
        if (m_opt.limitFileSize && m_outputs[0]->Context()->pb &&
            avio_tell(m_outputs[0]->Context()->pb) > m_opt.limitFileSize)
            break;

        AVFormatContext* input = m_inputs[f]->context.get();
        const int result = av_read_frame(input, packet);
        if (result == AVERROR(EAGAIN)) {
            run.noPacket[f] = true;
            ++run.noPacketCount;
            continue;
        }
        if (result < 0) {
            run.files[f].eofReached = true;
            if (m_opt.optShortest && !m_joinMode)
                break;
            if (!m_joinMode)
                continue;
            bool leaveLoop = false;
            JoinEndOfFile(run, f, leaveLoop);
            if (leaveLoop)
                break;
            continue;
        }
        run.noPacket.assign(run.noPacket.size(), false);
        run.noPacketCount = 0;
        if (m_opt.doPktDump)
            av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, packet, m_opt.doHexDump, input->streams[packet->stream_index]);

        if (packet->stream_index < run.files[f].nbStreams &&
            !run.ists[run.files[f].istIndex + packet->stream_index].discard) {
            TInputStream& ist = run.ists[run.files[f].istIndex + packet->stream_index];
            AdjustTimestamps(run, f, ist, *packet);
            const int64_t timeLimit = m_opt.recordingTime == kNoRecordingTime
                                          ? kNoRecordingTime
                                          : m_opt.recordingTime + m_opt.startTime;
            if (timeLimit != kNoRecordingTime && packet->pts != AV_NOPTS_VALUE &&
                av_compare_ts(packet->pts, ist.st->time_base, timeLimit, AV_TIME_BASE_Q) >= 0) {
                ist.isPastRecordingTime = true;
            } else if (ProcessPacket(run, ist, packet) < 0) {
                const std::string message = Format("Error while decoding stream #%d.%d (%s)", ist.fileIndex,
                                                   ist.index, MediaTypeName(ist.st->codecpar->codec_type).c_str());
                if (m_opt.exitOnError) {
                    av_packet_unref(packet);
                    throw FFmpegException(message);
                }
                if (m_opt.verbose >= 0)
                    Log(llVerbose, message);
                av_packet_unref(packet);
                continue;
            }
        }
        av_packet_unref(packet);

        const int64_t now = Now();
        if (now - run.lastReportTime > m_reportInterval) {
            run.lastReportTime = now;
            Report(run, false, f);
        }
    }

    for (TInputStream& ist : run.ists)
        if (ist.decodingNeeded && !ist.flushed)
            ProcessPacket(run, ist, nullptr);
    const size_t outputCount = m_joinMode ? 1 : m_outputs.size();
    for (size_t o = 0; o < outputCount; ++o)
        if (const int result = av_write_trailer(m_outputs[o]->Context()); result < 0)
            throw FFmpegException(ErrorText("av_write_trailer()", result));
    // Complete (up to a stop, if one was asked): the files may now replace their final names.
    for (size_t o = 0; o < outputCount; ++o)
        m_outputs[o]->MarkComplete();
    m_trailersWritten = true;
    Report(run, true, -1);
    CloseRunCodecs(run);
    m_completed = !m_stopRequested;
}

int TCustomFFmpeg::SelectInputFile(TranscodeRun& run) const
{
    if (m_joinMode) {
        const int f = run.joinFile;
        for (int n = f * run.groupSize; n < (f + 1) * run.groupSize && n < static_cast<int>(run.osts.size()); ++n) {
            const TOutputStream& ost = run.osts[n];
            const int limit = FrameLimitIndex(ost.codec->codec_type);
            if (limit >= 0 && ost.frameNumber >= m_opt.maxFrames[limit])
                return -1;
        }
        return f;
    }
    double iptsMin = 1e100, optsMin = 1e100;
    int f = -1;
    for (const TOutputStream& ost : run.osts) {
        const TInputStream& ist = run.ists[ost.sourceIndex];
        if (ist.isPastRecordingTime || run.noPacket[ist.fileIndex])
            continue;
        const double opts = StreamTime(ost);
        const double ipts = static_cast<double>(ist.pts);
        if (!run.files[ist.fileIndex].eofReached) {
            if (ipts < iptsMin) {
                iptsMin = ipts;
                if (m_opt.inputSync)
                    f = ist.fileIndex;
            }
            if (opts < optsMin) {
                optsMin = opts;
                if (!m_opt.inputSync)
                    f = ist.fileIndex;
            }
        }
        const int limit = FrameLimitIndex(ost.codec->codec_type);
        if (limit >= 0 && ost.frameNumber >= m_opt.maxFrames[limit])
            return -1;
    }
    return f;
}

void TCustomFFmpeg::AdjustTimestamps(TranscodeRun& run, int f, TInputStream& ist, AVPacket& packet)
{
    const AVRational timeBase = ist.st->time_base;
    const int64_t offset = av_rescale_q(m_inputTsOffset[f], AV_TIME_BASE_Q, timeBase);
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts += offset;
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts += offset;
    if (const double scale = m_inputTsScale[f][ist.index]; scale != 0) {
        if (packet.pts != AV_NOPTS_VALUE)
            packet.pts = llrint(packet.pts * scale);
        if (packet.dts != AV_NOPTS_VALUE)
            packet.dts = llrint(packet.dts * scale);
    }
    const AVMediaType type = ist.st->codecpar->codec_type;
    if (packet.dts == AV_NOPTS_VALUE || (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO))
        return;
    TInputFile& file = run.files[f];
    const AVFormatContext* input = m_inputs[f]->context.get();
    int64_t packetDts = av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q);
    if (!m_opt.copyTs) {
        const StreamClock clock{packetDts, ist.nextPts, ist.pts, file.position, ist.pace};
        const ContinuityRules rules{(input->iformat->flags & AVFMT_TS_DISCONT) != 0, m_opt.dtsDeltaThreshold};
        if (const int64_t delta = DiscontinuityShift(clock, rules); delta != 0) {
            m_inputTsOffset[f] -= delta;
            if (m_opt.verbose >= 3)
                LogF(llVerbose, "timestamp discontinuity %lld, new offset= %lld", static_cast<long long>(delta),
                     static_cast<long long>(m_inputTsOffset[f]));
            const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, timeBase);
            packet.dts -= shift;
            if (packet.pts != AV_NOPTS_VALUE)
                packet.pts -= shift;
            packetDts = av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q);
        }
    }
    // A presentation time far from the decoding time is damage: the packet is presented when
    // it is decoded.
    if (packet.pts != AV_NOPTS_VALUE &&
        PictureTimeIsWild(av_rescale_q(packet.pts, timeBase, AV_TIME_BASE_Q), packetDts, m_opt.dtsDeltaThreshold))
        packet.pts = packet.dts;
    if (ist.lastDts != AV_NOPTS_VALUE && packetDts > ist.lastDts) {
        const int64_t step = packetDts - ist.lastDts;
        ist.pace = ist.pace ? (ist.pace * 7 + step) / 8 : step;
    }
    ist.lastDts = packetDts;
    file.position = file.position == AV_NOPTS_VALUE ? packetDts : std::max(file.position, packetDts);
}

void TCustomFFmpeg::JoinEndOfFile(TranscodeRun& run, int f, bool& leaveLoop)
{
    const TInputFile& file = run.files[f];
    run.keepEncoders = f + 1 < static_cast<int>(m_inputs.size());
    for (int j = file.istIndex; j < file.istIndex + file.nbStreams; ++j) {
        TInputStream& ist = run.ists[j];
        if (!ist.decodingNeeded)
            continue;
        ProcessPacket(run, ist, nullptr);
        avcodec_flush_buffers(ist.decoder);
        ist.flushed = true;
    }
    run.keepEncoders = false;
    const int groupSize = run.groupSize;
    const int total = static_cast<int>(run.osts.size());
    for (int n = (f + 1) * groupSize; n < total; ++n) {
        run.osts[n].syncOpts = run.osts[n - groupSize].syncOpts;
        run.osts[n].frameNumber = run.osts[n - groupSize].frameNumber;
    }
    double endTime = 0;
    for (int n = f * groupSize; n < (f + 1) * groupSize && n < total; ++n) {
        endTime = std::max(endTime, StreamTime(run.osts[n]));
        run.osts[n].active = false;
    }
    if (f + 1 >= static_cast<int>(m_inputs.size())) {
        leaveLoop = true;
        return;
    }
    m_inputTsOffset[f + 1] += llrint(endTime * 1000000.0);
    run.joinFile = f + 1;
}

void TCustomFFmpeg::Report(TranscodeRun& run, bool isFinal, int fileIndex)
{
    const int64_t totalSize = m_outputs[0]->Size();
    std::string line;
    bool haveVideo = false;
    int frameNumber = -1, fps = -1;
    float quality = -1.0f;
    double ti1 = 1e10;
    bool anyWritten = false;
    for (const TOutputStream& ost : run.osts) {
        const bool isVideo = ost.codec->codec_type == AVMEDIA_TYPE_VIDEO;
        const float q = ost.encodingNeeded ? ost.quality / static_cast<float>(FF_QP2LAMBDA) : -1.0f;
        if (haveVideo && isVideo)
            line += Format("q=%2.1f ", q);
        if (!haveVideo && isVideo && ost.active) {
            const double elapsed = (Now() - m_timerStart) / 1000000.0;
            frameNumber = ost.frameNumber;
            if (frameNumber < 1)
                return;
            fps = elapsed > 1 ? static_cast<int>(frameNumber / elapsed + 0.5) : 0;
            quality = q;
            line += Format("frame=%5d fps=%3d q=%3.1f ", frameNumber, fps, q);
            if (isFinal)
                line += "L";
            haveVideo = true;
        }
        const double t = StreamTime(ost);
        if (t > 0 && t < ti1) {
            ti1 = t;
            anyWritten = true;
        }
    }
    // Before anything is written there is no output time yet.
    if (!anyWritten || ti1 < 0.01)
        ti1 = 0.01;

    if (OnProgress || m_opt.verbose > 0 || isFinal) {
        const double bitrate = totalSize * 8 / ti1 / 1000.0;
        line += Format("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", totalSize / 1024.0, ti1, bitrate);
        if (m_nbFramesDup || m_nbFramesDrop) {
            line += Format(" dup=%d drop=%d", m_nbFramesDup, m_nbFramesDrop);
            if (m_dupDropChanged && m_opt.verbose >= 0 && OnProgress) {
                m_dupDropChanged = false;
                Log(llVerbose, line);
            }
        }
        if (OnProgress)
            OnProgress(this, fileIndex, m_totalDuration, static_cast<int64_t>(ti1 * 1000000), totalSize,
                       static_cast<float>(bitrate), quality, fps, frameNumber);
        else if (m_opt.verbose >= 0)
            Log(llVerbose, line);
    }
    if (isFinal && m_opt.verbose >= 0) {
        const double payload = static_cast<double>(m_videoSize + m_audioSize + m_extraSize);
        const double overhead = payload > 0 ? 100.0 * (totalSize - payload) / payload : 0.0;
        LogF(llVerbose, "video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %f%%\r\n",
             m_videoSize / 1024.0, m_audioSize / 1024.0, m_extraSize / 1024.0, overhead);
    }
}

}  // namespace vantrel
