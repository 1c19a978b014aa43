// TPlayback: one open file of the player — read thread, packet queues, decoder threads, picture
// and subpicture queues, the sound callback and the three clocks.
//
// The threads meet as follows. The read thread demuxes into three packet queues. The video
// thread decodes, filters to YUV 4:2:0 and queues up to two pictures with their target display
// times; the event loop (TPlayThread) takes them off in time in Refresh and draws them through
// TDisplay. The subtitle thread fills the subpicture queue the same way. Audio is decoded inside
// the sound callback on SDL's audio thread, converted to signed 16-bit and mixed into the device.
// Close sets the abort flag, wakes every queue and joins every thread it started.
#pragma once

#include "media/AVPtr.h"
#include "player/PacketQueue.h"
#include "player/PlayerEvents.h"
#include "player/Sync.h"

#include "base/Event.h"

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {

class TDisplay;

enum class TSyncMaster { Audio = 0, Video = 1, External = 2 };

// How far the stream's pictures are to be turned clockwise to show upright: 0, 90, 180 or 270.
int VideoRotation(const AVStream* stream);

// What the player hands to a file when it opens it; fixed for the file's life.
struct TPlaybackSettings {
    std::string fileName;
    bool disableAudio = false;
    bool disableVideo = false;
    bool disableDisplay = false;
    bool openPaused = false;
    int frameWidth = 0;
    int frameHeight = 0;
    int64_t startPosition = AV_NOPTS_VALUE;  // microseconds from the file start
    TSyncMaster syncMaster = TSyncMaster::Audio;
    bool frameDrop = true;
    const void* logSender = nullptr;  // the player, named in log messages
};

// Settings the player may change while a file plays; read by the playing threads.
struct TLiveSettings {
    std::atomic<int> audioVolume{SDL_MIX_MAXVOLUME};
    std::atomic<bool> mute{false};
    std::atomic<bool> step{false};
    // The drawing size (0 = not chosen) and the aspect rule; the display updates the size when
    // the window changes.
    std::atomic<int> screenWidth{0};
    std::atomic<int> screenHeight{0};
    std::atomic<double> aspectRatio{0};
};

// What the file calls back into the player, on its own threads.
class TPlayback;

// Closes an input opened by OpenInputURL, with a byte stream our file protocol opened.
struct TPlayerInputDeleter {
    void operator()(AVFormatContext* context) const;
};
using TPlayerInputPtr = std::unique_ptr<AVFormatContext, TPlayerInputDeleter>;

struct TPlaybackCallbacks {
    // After every shown picture, every audio refresh and every decoded empty packet.
    std::function<void(TPlayback&)> reportPosition;
    std::function<void(TPlayState)> setState;
    // For every queued picture (video thread); returns true when it changed the picture, which
    // is then writable and holds the hooked pixels.
    std::function<bool(AVFrame* picture, int64_t pts)> hookPicture;
    std::function<void(const std::string&)> setLastError;
    // Before the input is closed (read thread): whoever describes it lets go.
    std::function<void()> inputClosing;
    // Asks the event loop to end (read error after the file was open).
    std::function<void()> postQuit;
    std::function<void()> postRefresh;
};

// One slot of the picture queue. While the slot is queued it belongs to the display; otherwise
// the video thread fills it.
struct TPictureSlot {
    AVFramePtr picture = MakeFrame();  // a reference to the filter output, YUV 4:2:0
    double pts = 0;       // seconds
    double duration = 0;  // how long the picture lasts on the stream's time line, seconds
    double target = 0;    // target display time on the player's clock, seconds
    uint32_t seekSerial = 0;  // the seek it was decoded after (0: the opening)
    int64_t pos = -1;     // byte position of its packet
    int width = 0;        // the picture's size rounded down to even
    int height = 0;
};

// A decoded bitmap subtitle with its rectangles converted to YUVA.
struct TSubPicture {
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> yuva;  // 4 bytes per pixel
    };
    double pts = 0;            // seconds
    uint32_t startDisplay = 0; // milliseconds after pts
    uint32_t endDisplay = 0;
    std::vector<Rect> rects;
};

class TPlayback {
public:
    static constexpr int kPictureQueueSize = 2;
    static constexpr int kSubPictureQueueSize = 4;
    static constexpr int kMaxQueueSize = 15 * 1024 * 1024;
    static constexpr int kMinAudioQueueSize = 327680;
    static constexpr int kMinFrames = 5;
    static constexpr int kAudioBufferSize = 288000;
    static constexpr int kSampleArraySize = 131072;
    static constexpr int kAudioSamplesPerCallback = 1024;
    // A picture is chosen for the screen this long before its time, to make up for the refresh
    // period and the drawing; learnt up to the maximum from pictures chosen within the window
    // after their time.
    static constexpr double kMaxDisplayLatency = 0.02;
    static constexpr double kDisplayLatencyWindow = 0.006;

    TPlayback(TPlaybackSettings settings, TPlaybackCallbacks callbacks, const TLiveSettings& live);
    ~TPlayback();
    TPlayback(const TPlayback&) = delete;
    TPlayback& operator=(const TPlayback&) = delete;

    // --- Opening (the player's thread)
    // Starts the read thread; the open status then goes 0 -> 1, or -1 -> -2 on failure.
    void Start();
    int OpenStatus() const { return m_openStatus; }
    // Starts the refresh thread once the file is open.
    void StartRefresh();

    // --- Commands
    void TogglePause();
    bool Paused() const { return m_paused; }
    // Ignored while a seek is pending. Target in microseconds (bytes with AVSEEK_FLAG_BYTE).
    void RequestSeek(int64_t target, int64_t relative, int flags);
    bool SeekPending() const { return m_seekRequest; }
    // The number of the last seek requested; 0 before the first.
    uint32_t SeekSerial() const { return m_seekSerial; }
    // Whether the clock the position is taken from (the video clock, or the audio clock without
    // video) tells the place seek `seekSerial` went to: from a seek request until the first
    // picture (or sound) from the new place is out, it still tells the old one. True when the
    // seek failed, since the position then stays.
    bool PositionCurrent(uint32_t seekSerial) const;
    // Stops every thread and frees the streams and the input; safe to call twice.
    void Close();
    bool Closed() const { return m_closed; }

    // --- Clocks, seconds on the stream time line. Between seeks none of them steps back.
    // The audio clock is the time of the sound being played (see TPlayedClock).
    double AudioClock() const;
    // The time of the picture on screen, running on with the wall clock until the end of that
    // picture; after the stream's last picture it runs on. Frozen while paused.
    double VideoClock() const;
    double ExternalClock() const;
    double MasterClock() const;

    // --- Event loop side
    // Shows what is due (dequeue) or the current picture again. Reports the position after a
    // shown picture and after an audio refresh.
    void Refresh(TDisplay& display, bool dequeue);
    void ClearRefreshPending() { m_refreshPending = false; }
    // The picture to copy for a snapshot: the read slot when one is queued, else the last
    // shown one. Returns false without a picture.
    bool CopyCurrentPicture(AVFrame* into, double& pts);

    // --- Facts of the open file (fixed once the open status is 1)
    bool HasVideo() const { return m_videoStream >= 0; }
    bool HasAudio() const { return m_audioStream >= 0; }
    bool HasSubtitles() const { return m_subtitleStream >= 0; }
    int64_t StartTime() const { return m_startTime; }            // microseconds, 0 when unknown
    bool StartTimeKnown() const { return m_startTimeKnown; }
    int64_t Duration() const { return m_duration; }              // microseconds, -1 when unknown
    int64_t AudioDuration() const { return m_audioDuration; }    // microseconds, -1 when unknown
    bool IsPictureSequence() const { return m_pictureSequence; }
    bool IsCapture() const { return m_capture; }
    // The size of the pictures as shown (turned upright).
    int VideoWidth() const { return m_videoWidth; }
    int VideoHeight() const { return m_videoHeight; }
    int AudioChannels() const { return m_audioChannels; }
    bool ShowAudio() const { return m_showAudio != 0; }
    void SetShowAudio(int mode) { m_showAudio = mode; }
    int ShowAudioMode() const { return m_showAudio; }
    AVFormatContext* FormatContext() const { return m_format.get(); }

    // --- End of file
    bool Drained() const { return m_drained; }
    // True while the sound callback finds nothing to play although not paused.
    bool AudioIdle() const { return m_audioIdle; }
    bool PictureQueueEmpty() const;
    // Set once psEnd has been raised; cleared when a new picture is decoded.
    std::atomic<bool>& EndReported() { return m_endReported; }
    bool Reading() const { return m_reading; }

    // Set by the read thread when a seek or pause request has been carried out.
    TEvent& SeekDone() { return m_seekDone; }
    // Set by the video thread when a picture is queued after a seek (and at end of file).
    TEvent& FrameShown() { return m_frameShown; }

    // The distribution of |shown picture time - audio clock| when each picture has been drawn,
    // ignoring the first second after opening, seeking or resuming.
    TSyncSummary AVSync() const;

    // --- Sound callback (SDL's audio thread) and audio view
    void FillAudio(uint8_t* stream, int length);
    // The samples the audio view shows now: `count` per channel, interleaved, starting where the
    // device is playing (for the waveform, at a rising zero crossing near it). Paused, the view
    // keeps its start.
    void AudioViewSamples(std::vector<int16_t>& samples, int count, bool waveform);

private:
    // Read thread (ReadThread.cpp)
    void ReadThread();
    int OpenInput();
    void ReadLoop();
    void PerformSeek();
    bool QueuesFull() const;
    int OpenComponent(int streamIndex);
    void CloseComponent(int streamIndex);
    static int InterruptCallback(void* opaque) noexcept;
    // Waits for the period, or less when the file closes meanwhile.
    void Idle(std::chrono::milliseconds period);

    // Video (VideoThread.cpp)
    void VideoThread();
    int DecodePicture(AVFrame* frame);
    void FlushVideo(uint32_t seekSerial);
    // Whether the pictures are drawn at half their size or less. The decoder then leaves out its
    // deblocking filter (a large share of H.264's decoding time): what it smooths, block edges
    // in detail, is averaged away by the shrinking; the full-size picture a snapshot copies
    // keeps them.
    bool ShownAtHalfSizeOrLess() const;
    int FilterPicture(AVFrame* decoded, AVFrame* filtered);
    int ConfigureFilters(const AVFrame* frame);
    // `pts` in seconds, NaN when the picture has no time.
    int QueuePicture(AVFrame* picture, double pts, int64_t pos);
    double TargetTime(double pts, uint32_t seekSerial);
    void SubtitleThread();

    // Audio (AudioOutput.cpp)
    int DecodeAudioFrame(double& clockAfter);
    int ConvertAudio(const AVFrame* frame);
    int SynchronizeAudio(int size);
    void StoreSamples(const uint8_t* data, int size);

    void LearnDisplayLatency(double chosenFor, double target);
    double VideoClockLocked() const;
    void SetVideoClock(const TPictureSlot& slot, double now);
    // The master clock for syncing a picture of seek `seekSerial` to; false while it tells
    // nothing about that picture (the sound is from before the seek, or not playing).
    bool MasterClockFor(uint32_t seekSerial, double& master) const;
    double Now() const;

    const TPlaybackSettings m_settings;
    const TPlaybackCallbacks m_callbacks;
    const TLiveSettings& m_live;

    // --- Input: written by the read thread while opening, read-only once the status is 1
    TPlayerInputPtr m_format;
    std::atomic<int> m_audioStream{-1};
    std::atomic<int> m_videoStream{-1};
    std::atomic<int> m_subtitleStream{-1};
    int64_t m_startTime = 0;
    bool m_startTimeKnown = false;
    int64_t m_duration = -1;
    int64_t m_audioDuration = -1;
    bool m_pictureSequence = false;
    bool m_capture = false;
    bool m_seekByBytes = false;
    int m_videoWidth = -1;
    int m_videoHeight = -1;
    int m_audioChannels = 0;
    std::atomic<int> m_showAudio{0};

    // --- Control flags, shared by every thread
    std::atomic<bool> m_abort{false};
    std::mutex m_abortMutex;  // lets Idle wake as the abort is set
    std::condition_variable m_abortChanged;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_paused{false};
    bool m_lastPaused = false;        // read thread only
    std::atomic<int> m_readPauseResult = 0;  // written by the read thread, read by TogglePause
    std::atomic<int> m_openStatus{0};
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_eof{false};
    bool m_eofLogged = false;         // read thread only
    std::atomic<bool> m_drained{false};
    std::atomic<bool> m_audioIdle{false};
    std::atomic<bool> m_endReported{false};
    std::atomic<bool> m_refreshPending{false};
    std::atomic<int> m_openPausedCounter{0};
    std::atomic<bool> m_keepOnePicture{false};
    std::atomic<bool> m_skipToNewPicture{false};
    std::atomic<bool> m_flushSeen{false};
    TEvent m_seekDone{true};
    TEvent m_frameShown{true};

    // --- Seek request: protected by m_seekMutex (the flag is read without it)
    std::mutex m_seekMutex;
    std::atomic<bool> m_seekRequest{false};
    std::atomic<uint32_t> m_seekSerial{0};
    std::atomic<uint32_t> m_failedSeekSerial{0};  // the last seek that failed in every form
    uint32_t m_seekRequestSerial = 0;
    int64_t m_seekTarget = 0;
    int64_t m_seekRelative = 0;
    int m_seekFlags = 0;

    TPacketQueue m_audioQueue;
    TPacketQueue m_videoQueue;
    TPacketQueue m_subtitleQueue;

    // --- Decoders: each belongs to the thread that decodes with it once its stream is open
    AVCodecContextPtr m_audioDecoder;
    AVCodecContextPtr m_videoDecoder;
    AVCodecContextPtr m_subtitleDecoder;

    // --- Video thread only
    AVFilterGraphPtr m_filterGraph;
    AVFilterContext* m_bufferSource = nullptr;  // owned by m_filterGraph
    AVFilterContext* m_bufferSink = nullptr;    // owned by m_filterGraph
    int m_filterWidth = 0, m_filterHeight = 0, m_filterFormat = -1;
    AVRational m_filterSar{0, 1};
    int m_faultyPts = 0, m_faultyDts = 0;
    int64_t m_lastPtsSeen = AV_NOPTS_VALUE, m_lastDtsSeen = AV_NOPTS_VALUE;
    bool m_decoderNeedsPacket = true;
    double m_frameDuration = 0.04;
    uint32_t m_videoSerial = 0;  // the seek the pictures now decoded follow
    // Set once the decoder has given its last picture at the end of the stream; cleared by a seek.
    std::atomic<bool> m_videoDrained{false};

    // --- Picture queue and video timing: protected by m_pictureMutex
    mutable std::mutex m_pictureMutex;
    std::condition_variable m_pictureChanged;
    std::array<TPictureSlot, kPictureQueueSize> m_pictures;
    int m_pictureRead = 0, m_pictureWrite = 0, m_pictureCount = 0;
    double m_videoClock = 0;           // time of the next decoded picture
    double m_currentPts = 0;           // time of the shown picture (the clock's value when paused)
    double m_currentPtsDrift = 0;      // m_currentPts - the clock when it was shown
    bool m_driftSet = false;
    double m_clockLimit = 0;           // where the video clock stops until the next picture
    uint32_t m_clockSerial = 0;        // the seek the shown picture follows
    double m_pausedAt = 0;             // when the pause began
    double m_displayLatency = 0;       // from choosing a picture to having it on screen
    int64_t m_currentPos = -1;
    double m_frameTimer = 0;
    double m_frameLastPts = NAN;
    double m_frameLastDelay = 0.04;
    double m_skipRatio = 1.0;
    double m_skipCounter = 0;
    AVFramePtr m_shown = MakeFrame();  // the last picture drawn
    double m_shownPts = 0;
    double m_syncMeasureFrom = 0;      // the clock time after which A/V distances count
    TSyncStats m_syncStats;

    // --- Subpicture queue: protected by m_subtitleMutex
    std::mutex m_subtitleMutex;
    std::condition_variable m_subtitleChanged;
    std::array<TSubPicture, kSubPictureQueueSize> m_subpictures;
    int m_subRead = 0, m_subWrite = 0, m_subCount = 0;
    bool m_subFlush = false;

    // --- Audio: protected by m_audioMutex (taken by the sound callback per chunk)
    mutable std::mutex m_audioMutex;
    SDL_AudioDeviceID m_audioDevice = 0;
    int m_audioRate = 0;
    std::vector<uint8_t> m_audioBuffer = std::vector<uint8_t>(kAudioBufferSize);
    int m_audioBufferSize = 0;
    int m_audioBufferIndex = 0;
    double m_audioClock = 0;          // stream time after the last decoded sample
    TPlayedClock m_playedClock;       // what the audio clock reads: the sound being played
    uint32_t m_audioClockSerial = 0;  // the seek the sound being played follows
    int m_hardwareBufferSize = 0;
    TAudioDiffAverage m_audioDiff;
    SwrContextPtr m_resampler;        // sound callback only
    AVChannelLayout m_resamplerLayout{};
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    AVFramePtr m_audioFrame = MakeFrame();  // sound callback only
    bool m_audioNeedsPacket = true;         // sound callback only
    bool m_audioBufferSilent = true;        // sound callback only: the buffer holds filler silence
    uint32_t m_audioSerial = 0;             // sound callback only: the seek decoding follows
    uint32_t m_audioBufferSerial = 0;       // sound callback only: the seek the buffer follows
    double m_audioPts = 0;                  // sound callback only: end of the decoded audio

    // --- Sample array for the audio view: protected by m_sampleMutex
    std::mutex m_sampleMutex;
    std::vector<int16_t> m_samples = std::vector<int16_t>(kSampleArraySize);
    int m_sampleIndex = 0;
    int m_viewStart = 0;
    int64_t m_callbackTime = 0;       // microseconds, relative clock

    // --- External clock: protected by m_audioMutex
    double m_externalClock = 0;
    int64_t m_externalClockTime = 0;

    std::thread m_readThread;
    TEvent m_readThreadEnded;  // set as the read thread leaves, after its decoder threads
    std::thread m_videoThread;
    std::thread m_subtitleThread;
    std::thread m_refreshThread;
};

}  // namespace vantrel
