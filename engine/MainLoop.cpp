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

}  // namespace

void TCustomFFmpeg::Transcode()
{
    TranscodeRun run(TRunReporter(*this, OnProgress, m_opt, m_totalDuration, m_reportInterval),
                     TOutputMuxer(m_outputs, m_joinMode, m_opt, TJobLog(this)));
    m_trailersWritten = false;
    m_frameCounter = 0;
    SetUpRun(run);
    run.reporter.Start();
    RunMainLoop(run);
    FinishRun(run);
}

void TCustomFFmpeg::SetUpRun(TranscodeRun& run)
{
    BuildTables(run);
    BuildOutputStreams(run);
    OpenEncoders(run);
    OpenDecoders(run);
    InitInputPts(run);
    ApplyMetadataMaps(run);
    CopyChapters(run);
    WriteHeaders(run);
    PrintStreamMapping(run);
}

void TCustomFFmpeg::RunMainLoop(TranscodeRun& run)
{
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
        if (m_opt.limitFileSize && run.output.FirstFileBeyond(m_opt.limitFileSize))
            break;
        const LoopStep step = ReadAndRoute(run, f);
        if (step == LoopStep::Leave)
            break;
        if (step == LoopStep::Routed && run.reporter.Due())
            run.reporter.Report(run.osts, run.output.FirstFileSize(), false, f);
    }
}

TCustomFFmpeg::LoopStep TCustomFFmpeg::ReadAndRoute(TranscodeRun& run, int f)
{
    AVFormatContext* input = m_inputs[f]->context.get();
    AVPacket* packet = run.packet.get();
    const int result = av_read_frame(input, packet);
    if (result == AVERROR(EAGAIN)) {
        run.noPacket[f] = true;
        ++run.noPacketCount;
        return LoopStep::Skipped;
    }
    if (result < 0)
        return EndOfInput(run, f);
    run.noPacket.assign(run.noPacket.size(), false);
    run.noPacketCount = 0;
    if (m_opt.doPktDump)
        av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, packet, m_opt.doHexDump, input->streams[packet->stream_index]);
    // The packet's data goes on every way out, a failure included.
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> unref(packet, av_packet_unref);
    return RoutePacket(run, f, *packet);
}

TCustomFFmpeg::LoopStep TCustomFFmpeg::EndOfInput(TranscodeRun& run, int f)
{
    run.files[f].eofReached = true;
    if (m_opt.optShortest && !m_joinMode)
        return LoopStep::Leave;
    if (!m_joinMode)
        return LoopStep::Skipped;
    bool leaveLoop = false;
    JoinEndOfFile(run, f, leaveLoop);
    return leaveLoop ? LoopStep::Leave : LoopStep::Skipped;
}

TCustomFFmpeg::LoopStep TCustomFFmpeg::RoutePacket(TranscodeRun& run, int f, AVPacket& packet)
{
    const TInputFile& file = run.files[f];
    if (packet.stream_index >= file.nbStreams || run.ists[file.istIndex + packet.stream_index].discard)
        return LoopStep::Routed;
    TInputStream& ist = run.ists[file.istIndex + packet.stream_index];
    AdjustTimestamps(run, f, ist, packet);
    const int64_t timeLimit =
        m_opt.recordingTime == kNoRecordingTime ? kNoRecordingTime : m_opt.recordingTime + m_opt.startTime;
    if (timeLimit != kNoRecordingTime && packet.pts != AV_NOPTS_VALUE &&
        av_compare_ts(packet.pts, ist.st->time_base, timeLimit, AV_TIME_BASE_Q) >= 0) {
        ist.isPastRecordingTime = true;
        return LoopStep::Routed;
    }
    if (ProcessPacket(run, ist, &packet) >= 0)
        return LoopStep::Routed;
    const std::string message = Format("Error while decoding stream #%d.%d (%s)", ist.fileIndex, ist.index,
                                       MediaTypeName(ist.st->codecpar->codec_type).c_str());
    if (m_opt.exitOnError)
        throw FFmpegException(message);
    if (m_opt.verbose >= 0)
        Log(llVerbose, message);
    return LoopStep::Skipped;
}

void TCustomFFmpeg::FinishRun(TranscodeRun& run)
{
    for (TInputStream& ist : run.ists)
        if (ist.decodingNeeded && !ist.flushed)
            ProcessPacket(run, ist, nullptr);
    run.output.WriteTrailers();
    m_trailersWritten = true;
    run.reporter.Report(run.osts, run.output.FirstFileSize(), true, -1);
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
        const double opts = WrittenSeconds(ost);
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
        endTime = std::max(endTime, WrittenSeconds(run.osts[n]));
        run.osts[n].active = false;
    }
    if (f + 1 >= static_cast<int>(m_inputs.size())) {
        leaveLoop = true;
        return;
    }
    m_inputTsOffset[f + 1] += llrint(endTime * 1000000.0);
    run.joinFile = f + 1;
}

}  // namespace vantrel
