// The transcode: the run's objects wired and set up, the main loop that reads packets from the
// input the run's inputs choose and routes them to the outputs, and the join-mode input switch.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "media/FFUtils.h"
#include "engine/TranscodeRun.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <chrono>
#include <thread>

namespace vantrel {
namespace {

// Pause before selecting again when no input is ready but some input answered try again, so the
// loop does not spin on a non-blocking input.
constexpr std::chrono::milliseconds kTryAgainSleep{10};

}  // namespace

// Each part of the run logs in this job's name; the per-run state is reset before set-up so a
// later call starts again from zero, and set-up, reporter start, main loop and finish all work on
// the same run.
void TCustomFFmpeg::Transcode()
{
    TranscodeRun run(TRunInputs(m_inputs, m_inputTsOffset, m_inputTsScale, m_opt, m_joinMode, TJobLog(this)),
                     TRunReporter(*this, OnProgress, m_opt, m_totalDuration, m_reportInterval),
                     TOutputMuxer(m_outputs, m_joinMode, m_opt, TJobLog(this)));
    m_trailersWritten = false;
    m_frameCounter = 0;
    m_streamSpans.Clear();
    SetUpRun(run);
    run.reporter.Start();
    RunMainLoop(run);
    FinishRun(run);
}

// Metadata and chapters are put on the contexts before WriteHeaders, since a header is written
// with what its context holds at that moment.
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
        // A stop requested during the pause ends the loop here, before another packet is read.
        if (m_stopRequested)
            break;
        const int f = run.inputs.Select(run);
        if (f < 0) {
            // In join mode no ready input ends the loop; otherwise the loop waits only while some
            // input answered try again, clearing those answers and sleeping before the next
            // select.
            if (m_joinMode || !run.inputs.AnyTryingAgain())
                break;
            run.inputs.ForgetTryAgain();
            std::this_thread::sleep_for(kTryAgainSleep);
            continue;
        }
        if (m_opt.limitFileSize && run.output.FirstFileBeyond(m_opt.limitFileSize))
            break;
        const LoopStep step = ReadAndRoute(run, f);
        if (step == LoopStep::Leave)
            break;
        // Only a routed packet can bring a report; a read that tries again, ends an input or fails
        // to decode never does.
        if (step == LoopStep::Routed && run.reporter.Due())
            run.reporter.Report(run.osts, run.output.FirstFileSize(), false, f);
    }
}

// TryAgain routes nothing and End goes to EndOfInput; a read packet is unreferenced by the guard
// when RoutePacket returns or throws, so run.packet is empty for the next read.
TCustomFFmpeg::LoopStep TCustomFFmpeg::ReadAndRoute(TranscodeRun& run, int f)
{
    AVPacket* packet = run.packet.get();
    const TRunInputs::ReadResult result = run.inputs.Read(f, packet);
    if (result == TRunInputs::ReadResult::TryAgain)
        return LoopStep::Skipped;
    if (result == TRunInputs::ReadResult::End)
        return EndOfInput(run, f);
    if (m_opt.doPktDump)
        av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, packet, m_opt.doHexDump,
                         m_inputs[f]->context->streams[packet->stream_index]);
    // The packet's data goes on every way out, a failure included.
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> unref(packet, av_packet_unref);
    return RoutePacket(run, f, *packet);
}

// The input is marked ended in every case; with the shortest option outside join mode the first
// input to end stops the whole loop, else outside join mode the other inputs go on.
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

// A packet of a stream beyond those counted for the file, or of a discarded one, is dropped but
// still counts as routed, as is one dropped at the cut end.
TCustomFFmpeg::LoopStep TCustomFFmpeg::RoutePacket(TranscodeRun& run, int f, AVPacket& packet)
{
    const TInputFile& file = run.files[f];
    if (packet.stream_index >= file.nbStreams || run.ists[file.istIndex + packet.stream_index].discard)
        return LoopStep::Routed;
    TInputStream& ist = run.ists[file.istIndex + packet.stream_index];
    run.inputs.AdjustTimestamps(run.files[f], f, ist, packet);
    // A decoded stream goes on while its packets may still hold pictures shown before the end
    // (pictures come in decoding order); what is decoded past the end is left out frame by frame.
    const int64_t end = run.files[f].cut.end;
    // A decoded stream is judged by decoding time, a copied one by display time: with the end at
    // 10 s, a decoded packet with dts 9.96 s and pts 10.04 s still goes to the decoder.
    const int64_t packetTime = ist.decodingNeeded && packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (end != AV_NOPTS_VALUE && packetTime != AV_NOPTS_VALUE &&
        av_compare_ts(packetTime, ist.st->time_base, end, AV_TIME_BASE_Q) >= 0) {
        ist.isPastRecordingTime = true;
        return LoopStep::Routed;
    }
    // A decoding failure throws when exitOnError is set, else is logged only when verbose is not
    // negative, and the step counts as skipped.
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

// Decoders not yet flushed get a null packet to give out what they hold. The empty-output check is
// skipped for a stopped run, and its throw comes before the trailers, so m_trailersWritten stays
// false; m_completed is false for a stopped run.
void TCustomFFmpeg::FinishRun(TranscodeRun& run)
{
    for (TInputStream& ist : run.ists)
        if (ist.decodingNeeded && !ist.flushed)
            ProcessPacket(run, ist, nullptr);
    // A run that read its inputs to the end and encoded nothing into an output made a file no
    // player opens: it fails, and the file never takes its name.
    if (!m_stopRequested)
        for (size_t f = 0; f < run.output.FileCount(); ++f) {
            // none_of is true for an output with no streams at all, so such an output fails too.
            const std::vector<OutputStreamSettings>& streams = m_outputs[f]->streams;
            if (std::none_of(streams.begin(), streams.end(),
                             [](const OutputStreamSettings& s) { return s.packetsWritten > 0; }))
                throw FFmpegException(Format("Output file #%d is empty, nothing was encoded", static_cast<int>(f)));
        }
    run.output.WriteTrailers();
    m_trailersWritten = true;
    run.reporter.Report(run.osts, run.output.FirstFileSize(), true, -1);
    m_completed = !m_stopRequested;
}

// While input f's decoders are flushed, run.keepEncoders is true only when another input follows.
// Output streams form groups of groupSize, one per input: later groups take syncOpts and
// frameNumber from one group back, the ended group goes inactive, and its latest written time is
// where the next input joins.
void TCustomFFmpeg::JoinEndOfFile(TranscodeRun& run, int f, bool& leaveLoop)
{
    const TInputFile& file = run.files[f];
    run.keepEncoders = f + 1 < static_cast<int>(m_inputs.size());
    for (int j = file.istIndex; j < file.istIndex + file.nbStreams; ++j) {
        TInputStream& ist = run.ists[j];
        if (!ist.decodingNeeded)
            continue;
        ProcessPacket(run, ist, nullptr);
        ist.decoder.Flush();
        ist.flushed = true;
    }
    run.keepEncoders = false;
    const int groupSize = run.groupSize;
    const int total = static_cast<int>(run.osts.size());
    // Ascending order carries values through every later group: with groupSize 2 and f 0, streams
    // 2 and 3 take from 0 and 1, then 4 and 5 from the just-updated 2 and 3.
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
    run.inputs.JoinNext(f, endTime);
}

}  // namespace vantrel
