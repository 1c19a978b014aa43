// TCustomFFmpeg: one conversion job, from input files to output files, runnable in its own
// worker thread so that several jobs can run at once in one process.
//
// For a run the job wires the objects that do the work (TranscodeRun.h) and owns them until the
// run ends: TRunInputs (choosing, reading and timing input packets), per input stream a
// TStreamDecoder, per output stream a TPicturePipeline or TAudioPipeline and a TStreamEncoder,
// TOutputMuxer (packets into the files) and TRunReporter (statistics and status line). The job
// itself keeps the configuration, the routing between them, subtitles, hooks and previews.
//
// A job is configured in the caller's thread (Reset, SetOption, OpenInput, more SetOption,
// OpenOutput), then Start runs it once: set-up, main loop, flush, trailer, clean-up, and
// OnTerminate. Stop asks the main loop to end at its next iteration; the output still gets its
// trailer. Pause blocks the worker at the top of the main loop until Resume.
#pragma once

#include "base/Event.h"
#include "base/PendingFile.h"
#include "base/ThreadPriority.h"
#include "media/AVPtr.h"
#include "media/FFmpegLogger.h"
#include "media/FrameHook.h"
#include "media/Previewer.h"
#include "engine/AudioFormatChoice.h"
#include "engine/ConvertThread.h"
#include "engine/FFmpegException.h"
#include "engine/GenericOptions.h"
#include "engine/MediaFiles.h"
#include "engine/OptionState.h"
#include "engine/StreamSpans.h"
#include "media/PictureConversion.h"
#include "engine/TranscodeRecords.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

class TCustomFFmpeg;
struct TranscodeRun;
struct OptionHandlers;

using TProgressEvent = std::function<void(TCustomFFmpeg* sender, int fileIndex, int64_t totalDuration,
                                          int64_t currentTime, int64_t outputSize, float bitrate,
                                          float quality, int fps, int frameNumber)>;
using TTerminateEvent = std::function<void(TCustomFFmpeg* sender)>;
// A decoded picture as a bitmap: the handler may draw on it (update: write it back) and may ask
// for no further pictures (stopHook).
using TCustomHookEvent = std::function<void(TCustomFFmpeg* sender, TBitmap& bitmap, bool& stopHook, bool& update,
                                            int64_t pts, int frameNumber)>;
using TPreviewBitmapEvent =
    std::function<void(TCustomFFmpeg* sender, TBitmap& bitmap, int64_t pts, int frameNumber)>;

// Preview flag bits.
constexpr uint8_t kPreviewWindow = 1;  // show pictures in the preview window
constexpr uint8_t kPreviewBitmap = 2;  // deliver pictures through OnPreviewBitmap

class TCustomFFmpeg {
public:
    static constexpr int kMaxFilesLimit = 512;

    explicit TCustomFFmpeg(int maxFiles);
    virtual ~TCustomFFmpeg();
    TCustomFFmpeg(const TCustomFFmpeg&) = delete;
    TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;

    // --- Configuration, in the caller's thread, before Start.
    void Reset();
    void ResetOptions();
    void SetOption(const std::string& name, const std::string& value);
    void SetRecordingTime(int64_t microseconds);
    void SetStartTime(int64_t microseconds);
    void SetProgramId(int programId);
    void SetVolume(int volume);
    void SetAudioSyncMethod(int method);
    void SetVideoSyncMethod(int method);
    void SetMuxMaxDelay(float seconds);
    void SetMuxPreload(float seconds);
    void AddMetadata(const std::string& key, const std::string& value);
    void SetVerbose(int verbose);
    // The generic setter (library options by name on the option-default holders); true when a
    // holder declared the option and took the value.
    bool SetGenericOption(const std::string& name, const std::string& value);
    void SetGenericOptionInt(const std::string& name, int64_t value);
    // target: "vcd", "svcd", "dvd", "dv", "dv50"; norm: "pal", "ntsc", "film", or anything else
    // to detect it from the frame rate and the opened inputs, falling back to defaultNorm.
    void SetTarget(const std::string& target, const std::string& norm, const std::string& defaultNorm);
    // Copy the generic options set so far, of that media type and direction, into a real context
    // (see TGenericOptions::ApplyCodec and ApplyFormat).
    void ApplyGenericCodecOptions(AVCodecContext* target, AVMediaType type, bool encoding) const;
    void ApplyGenericFormatOptions(AVFormatContext* target, bool encoding) const;
    // Every name the option table handles itself, in dispatch order.
    static std::vector<std::string> OptionNames();
    // True for the options that the classic command line writes alone, without a value: the
    // booleans ("an", "vn", "shortest", ...) and the actions ("newaudio", "vstats", "y", ...).
    // Every other option, library options included, is followed by its value.
    static bool OptionIsFlag(const std::string& name);
    // True when the input was added; false with LastError set.
    bool OpenInput(const std::string& fileName);
    // The new number of output files, or -1 with LastError set.
    int OpenOutput(const std::string& fileName, bool join);

    // --- Running.
    // Returns the worker thread (created suspended: the caller resumes it) when inThread is set
    // and the job started; otherwise runs the job in the caller's thread and returns null.
    TConvertThread* Start(bool inThread, TThreadPriority priority = tpNormal);
    void Stop(bool wait);
    void Terminate(bool wait);
    void Pause();
    void Resume();

    // --- Results and state.
    bool Running() const { return m_running; }
    bool Finished() const { return m_finished; }
    bool StopRequested() const { return m_stopRequested; }
    bool Completed() const { return m_completed; }
    bool ErrorFlag() const { return m_errorFlag; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    const std::string& LastError() const { return m_lastError; }
    bool JoinMode() const { return m_joinMode; }
    int64_t TotalDuration() const { return m_totalDuration; }
    int InputCount() const { return static_cast<int>(m_inputs.size()); }
    int OutputCount() const { return static_cast<int>(m_outputs.size()); }
    AVFormatContext* InputContext(int index) const { return m_inputs.at(index)->context.get(); }
    AVFormatContext* OutputContext(int index) const { return m_outputs.at(index)->Context(); }
    const TOptionState& Options() const { return m_opt; }
    const TGenericOptions& GenericOptions() const { return m_generic; }
    const std::vector<TStreamMap>& StreamMaps() const { return m_streamMaps; }
    const std::vector<TMetaDataMap>& MetaDataMaps() const { return m_metaDataMaps; }
    // The span of media each kept input stream gave the outputs in the last run; read it once
    // the run has ended (from OnTerminate on).
    const std::vector<TStreamSpan>& StreamSpans() const { return m_streamSpans.Spans(); }
    // True once a "vhook" option added a frame hook.
    bool FrameHooksActive() const { return !m_frameHooks.Empty(); }

    int64_t ReportInterval() const { return m_reportInterval; }
    void SetReportInterval(int64_t microseconds) { m_reportInterval = microseconds; }
    int64_t PreviewInterval() const { return m_previewInterval; }
    void SetPreviewInterval(int64_t microseconds) { m_previewInterval = microseconds; }

    // Threads per codec for the codecs the next run opens: 0 = the libraries' automatic count
    // (frame and slice threads as each codec supports them), n > 0 = n threads, -1 (the default)
    // = the configured count. The conversion component gives each job its share of the cores.
    int CodecThreadCount() const { return m_codecThreadCount; }
    void SetCodecThreadCount(int count) { m_codecThreadCount = count; }

    // Under the process-wide preview lock; clearing kPreviewWindow closes the preview window.
    void SetPreviewFlags(uint8_t flags);
    uint8_t PreviewFlags() const;

    // Callbacks; they run in the worker thread. Assign before Start.
    TProgressEvent OnProgress;
    TTerminateEvent OnTerminate;
    TCustomHookEvent OnCustomHook;
    TPreviewBitmapEvent OnPreviewBitmap;

protected:
    // Records a failure of the run: logged at llQuiet, ErrorFlag and ErrorMessage set.
    void RecordError(const std::string& message);

private:
    friend struct OptionHandlers;  // the option table (OptionTable.cpp)

    // Presets (PresetOption.cpp)
    void ApplyPreset(const std::string& option, const std::string& value);
    void ApplyPresetKey(const std::string& presetName, const std::string& line, const std::string& key,
                        const std::string& value);

    // Lifecycle (FFmpegJob.cpp)
    void Run();
    void Finish();
    void Cleanup();
    // Puts what a complete run wrote in place (outputs and logs); what an incomplete one wrote
    // is removed. Raises what failed.
    void CommitOutputs();
    void WaitWhilePaused();
    // Waits (serving the main thread) until the thread has left its body, then joins it.
    static void JoinThread(std::unique_ptr<TConvertThread>& thread, TEvent& leftBody);
    template <typename Step> void RunStep(Step&& step);

    // Transcode (MainLoop.cpp)
    enum class LoopStep { Routed, Skipped, Leave };
    void Transcode();
    void SetUpRun(TranscodeRun& run);
    void RunMainLoop(TranscodeRun& run);
    LoopStep ReadAndRoute(TranscodeRun& run, int fileIndex);
    LoopStep EndOfInput(TranscodeRun& run, int fileIndex);
    LoopStep RoutePacket(TranscodeRun& run, int fileIndex, AVPacket& packet);
    void FinishRun(TranscodeRun& run);
    void JoinEndOfFile(TranscodeRun& run, int fileIndex, bool& leaveLoop);

    // Set-up (TranscodeSetup.cpp)
    void BuildTables(TranscodeRun& run);
    // The part of the input's time the run keeps: from the start asked for (before the input or
    // before the output) to the recording time's end.
    CutWindow CutOf(const InputFile& input) const;
    void BuildOutputStreams(TranscodeRun& run);
    void ChooseSources(TranscodeRun& run);
    void SetStreamCopyParameters(TranscodeRun& run, TOutputStream& ost, TInputStream& ist);
    void SetEncodingParameters(TranscodeRun& run, TOutputStream& ost, TInputStream& ist);
    void OpenTwoPassLog(TranscodeRun& run, TOutputStream& ost);
    void OpenEncoders(TranscodeRun& run);
    void OpenEngineAmrNb(TOutputStream& ost);
    void OpenDecoders(TranscodeRun& run);
    void OpenDecoder(TranscodeRun& run, TInputStream& ist);
    void ApplyCodecThreadCount(AVCodecContext* codec) const;
    void LimitPacketSizeForContainer(TOutputStream& ost);
    void PrepareSubtitleEncoder(TranscodeRun& run, TOutputStream& ost);
    void InitInputPts(TranscodeRun& run);
    void ApplyMetadataMaps(TranscodeRun& run);
    void CopyChapters(TranscodeRun& run);
    void WriteHeaders(TranscodeRun& run);
    void PrintStreamMapping(TranscodeRun& run);

    // Packets (ProcessPacket.cpp)
    int ProcessPacket(TranscodeRun& run, TInputStream& ist, const AVPacket* packet);
    // The stream's clock after a decoded picture.
    void TakePictureTime(TInputStream& ist, const AVFrame& picture) const;
    void DispatchFrame(TranscodeRun& run, TInputStream& ist, AVFramePtr& frame);
    void EmulateRate(const TInputStream& ist) const;
    void CopyPacket(TranscodeRun& run, TInputStream& ist, TOutputStream& ost, const AVPacket& packet);
    void EncodeFrame(TranscodeRun& run, TOutputStream& ost, const AVFrame* frame);
    // Hands the audio pipeline's frames to the stream's encoder.
    TAudioPipeline::FrameHandler AudioEncoding(TranscodeRun& run, TOutputStream& ost);
    // An encoded packet (in the codec's time base) counted, logged and given to the output.
    void DeliverEncoded(TranscodeRun& run, TOutputStream& ost, AVPacket& packet);
    void FlushEncoders(TranscodeRun& run, TInputStream& ist);
    int DecodeSubtitle(TranscodeRun& run, TInputStream& ist, const AVPacket& packet);
    void DoSubtitleOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist, const AVSubtitle& decoded,
                       int64_t packetPts);

    // Video path (VideoOutput.cpp)
    void PreprocessPicture(TInputStream& ist, AVFramePtr& picture);
    void DoVideoOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist, AVFrame* picture);
    void WriteVideoStatistics(TranscodeRun& run, TOutputStream& ost, const AVPacket& packet);
    void RunCustomHook(const TInputStream& ist, AVFrame& picture);
    void RunPreview(const AVFrame& picture, int64_t pts);
    void ClosePreviewWindow();

    // Inputs (OpenInput.cpp)
    using ForcedDecoders = std::array<const AVCodec*, 3>;  // video, audio, subtitle
    void ConsumePerInputOptions();
    // Why the file cannot be the next input, or an empty text.
    std::string InputRefusal(const std::string& fileName) const;
    // The decoders the options name for the next input; an empty text or what failed.
    std::string FindForcedDecoders(ForcedDecoders& forced) const;
    std::unique_ptr<AVDictionary, AVDictionaryDeleter> DemuxerOptions() const;
    // Opens the input's container (with a longer probe than the libraries' default when asked);
    // an empty text or what failed.
    std::string OpenInputContext(InputFile& input, const AVInputFormat* format, const ForcedDecoders& forced,
                                 bool longProbe) const;
    enum class ProbeResult { Probed, OpenFailed, NoProgram, ProbeFailed };
    // Opens the input afresh, keeps the program the options name and probes its streams; the
    // failures of the open and the program leave their message.
    ProbeResult ProbeInput(InputFile& input, const AVInputFormat* format, const ForcedDecoders& forced,
                           bool longProbe);
    // The options set how long or how far an input is probed.
    bool ProbeLimitsGiven() const;
    // Discards the picture and sound streams that lack parameters, with a log line each; false
    // when the file had such streams and keeps none.
    bool LeaveOutUnusableStreams(AVFormatContext& context) const;
    // Keeps only the streams of the program the options name; false when there is none.
    bool SelectProgram(AVFormatContext& context) const;
    // Seeks to the start time the options give; the input's start in microseconds.
    int64_t SeekToStart(AVFormatContext& context, const std::string& fileName);
    InputStreamSettings StreamSettingsFor(AVStream& stream, const ForcedDecoders& forced);
    // What a video or audio input stream sets as the defaults of the outputs that follow.
    void TakeVideoDefaults(const AVStream& stream, AVCodecContext& decoder);
    void TakeAudioDefaults(AVCodecContext& decoder);

    // Outputs (OpenOutput.cpp)
    // What the options and the last input ask of the next audio encoder.
    TAudioRequest AudioRequest() const;
    // The name of the input that a plain path is the same file as, or an empty text.
    std::string InputSameAs(const std::string& path) const;
    // A log file of the run (two-pass statistics, video statistics), written under a temporary
    // name and put in place with the outputs; null with `error` set when it cannot be.
    std::FILE* OpenRunLog(const std::string& path, std::string& error);
    // Why the file cannot be the next output, or an empty text.
    std::string OutputRefusal(const std::string& fileName) const;
    // The format the options name or the file name implies; null with `error` set.
    const AVOutputFormat* ChooseOutputFormat(const std::string& fileName, std::string& error);
    void AddOutputStreams(OutputFile& file, bool join);
    void SetOutputMetadata(AVFormatContext& context);
    void EnterJoinMode(const std::shared_ptr<OutputFile>& file);
    void NewVideoStream(OutputFile& file);
    void NewAudioStream(OutputFile& file);
    void NewSubtitleStream(OutputFile& file);
    // The input stream (file, stream) that a new subtitle stream of `file` will be made from.
    std::optional<std::pair<int, int>> PredictSubtitleSource(const OutputFile& file) const;
    OutputStreamSettings& AddStream(OutputFile& file, AVMediaType type,
                                    std::vector<std::string>& pendingFilters);
    void CheckInputStreamTypes(bool join, bool& hasVideo, bool& hasAudio, bool& hasSubtitle) const;

    // Helpers
    int ScalerFlags() const { return m_generic.ScalerFlags(m_opt.swsFlags); }
    AVCodecContext* UseEncoderDefaults(OutputStreamSettings& settings, const AVCodec* encoder) const;
    AVCodecID ChooseEncoder(OutputStreamSettings& settings, const std::string& name, AVMediaType type,
                            const AVFormatContext& context) const;
    void Log(TLogLevel level, const std::string& message) const;
    void LogF(TLogLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    static int64_t Now();

    const int m_maxFiles;

    // --- Configuration: owned by the configuring thread until Start, then by the worker.
    TOptionState m_opt;
    TGenericOptions m_generic;     // created by Reset, freed by Cleanup
    TFrameHookChain m_frameHooks;  // released by Cleanup
    std::vector<std::unique_ptr<InputFile>> m_inputs;
    // Per input as opened (microseconds) and per input and stream; a run moves its own copies.
    std::vector<int64_t> m_inputTsOffset;
    std::vector<std::array<double, MAX_STREAMS>> m_inputTsScale;
    std::array<double, MAX_STREAMS> m_pendingTsScale{};            // for the next input
    std::vector<std::shared_ptr<OutputFile>> m_outputs;            // join mode: one entry per input
    std::vector<TStreamMap> m_streamMaps;
    std::vector<TMetaDataMap> m_metaDataMaps;
    std::string m_lastError;
    bool m_joinMode = false;
    int64_t m_totalDuration = -1;
    int64_t m_reportInterval = 500000;
    int64_t m_previewInterval = 100000;
    std::atomic<int> m_codecThreadCount{-1};

    // --- Run flags: written by the worker, read by any thread.
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_completed{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_errorFlag{false};
    std::string m_errorMessage;  // written by the worker before OnTerminate

    // --- Run-wide working state: owned by the worker.
    bool m_usingFilters = false;                  // a video filter description was given
    int m_frameCounter = 0;                       // decoded pictures, for hooks and previews
    std::vector<uint8_t> m_subtitleBuffer;
    std::FILE* m_vstatsFile = nullptr;            // owned by m_runLogs
    // Logs the run writes, closed and put in place with the outputs.
    std::vector<std::pair<FilePtr, std::unique_ptr<TPendingFile>>> m_runLogs;
    bool m_trailersWritten = false;               // the outputs of the last run are complete
    TStreamSpans m_streamSpans;                   // what the last run kept of each input stream

    // --- Hooks and previews: the worker's, except the flags (guarded by the preview lock).
    PictureConversion m_hookConversion;
    PictureConversion m_previewConversion;
    std::unique_ptr<TPreviewer> m_previewer;
    uint8_t m_previewFlags = 0;
    int64_t m_lastPreview = 0;

    // Set when the worker (or the terminate thread) has left its body. Shared with the thread,
    // which sets it after the job may have been freed by its own terminate handler.
    std::shared_ptr<TEvent> m_idleEvent = std::make_shared<TEvent>(true);
    std::shared_ptr<TEvent> m_terminateEvent = std::make_shared<TEvent>(true);

    // --- Worker threads, guarded by m_threadMutex.
    std::mutex m_threadMutex;
    std::unique_ptr<TConvertThread> m_thread;          // the current (or last) worker
    TConvertThread* m_activeThread = nullptr;          // null once Finish has run
    std::unique_ptr<TConvertThread> m_terminateThread;

    // --- Pause gate, guarded by m_pauseMutex.
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    bool m_paused = false;
};

}  // namespace vantrel
