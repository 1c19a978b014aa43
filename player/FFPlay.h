// TCustomPlayer / TFFPlayer: the preview player component — its properties, commands, state
// machine, position reporting and the two threads it owns (TPlayThread, TEventThread).
//
// One file plays at a time. Open starts TPlayThread, which owns everything SDL draws with and
// runs the event loop; the file itself (TPlayback) runs its read, decoder and refresh threads.
// Events reach the application through a ring of ten entries that TEventThread empties,
// delivering on the main thread when TriggerEventInMainThread is set. Commands are called from
// the main thread; the waiting ones keep serving main-thread calls while they wait.
#pragma once

#include "media/AVProbe.h"
#include "media/FFBaseComponent.h"
#include "media/PictureConversion.h"
#include "player/Playback.h"
#include "player/PlayerEvents.h"
#include "player/Sync.h"

#include "base/Bitmap.h"
#include "base/Event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel {

class TDisplay;
class TPictureSink;

enum TAudioDriver { adDefault, adDirectSound, adWaveOut };
enum TVideoDriver { vdDefault, vdDirectDraw, vdGDI };
using TAudioVolume = int;  // 0..128

class TCustomPlayer : public TFFBaseComponent {
public:
    using TFileOpenEvent = std::function<void(TCustomPlayer* sender, int64_t duration, int frameWidth,
                                              int frameHeight, int& screenWidth, int& screenHeight)>;
    using THookEvent = std::function<void(TCustomPlayer* sender, TBitmap* bitmap, int64_t pts)>;
    using TPositionEvent = std::function<void(TCustomPlayer* sender, int64_t pts)>;
    using TStateEvent = std::function<void(TCustomPlayer* sender, TPlayState state)>;
    // Keys pressed in the player's own window (not in a host window); called on TPlayThread.
    using TKeyEvent = std::function<void(TCustomPlayer* sender, int sdlKey)>;

    explicit TCustomPlayer(TFFBaseComponent* owner = nullptr);
    ~TCustomPlayer() override;

    static const char* Version() { return "2.3"; }

    // --- Properties (defaults as listed)
    double AspectRatio() const { return m_live.aspectRatio; }  // 0
    void SetAspectRatio(double value);
    TAudioDriver AudioDriver() const { return m_audioDriver; }  // adDefault
    void SetAudioDriver(TAudioDriver value) { m_audioDriver = value; }
    TAudioVolume AudioVolume() const { return m_live.audioVolume; }  // 128
    void SetAudioVolume(TAudioVolume value);
    bool DisableAudio() const { return m_disableAudio; }  // false
    void SetDisableAudio(bool value) { m_disableAudio = value; }
    bool DisableVideo() const { return m_disableVideo; }  // false
    void SetDisableVideo(bool value) { m_disableVideo = value; }
    bool DisableDisplay() const { return m_disableDisplay; }  // false
    void SetDisableDisplay(bool value) { m_disableDisplay = value; }
    bool Mute() const { return m_live.mute; }  // false
    void SetMute(bool value) { m_live.mute = value; }
    int FrameWidth() const { return m_frameWidth; }  // 0
    void SetFrameWidth(int value) { m_frameWidth = value; }
    int FrameHeight() const { return m_frameHeight; }  // 0
    void SetFrameHeight(int value) { m_frameHeight = value; }
    bool Hook() const { return m_hook; }  // false
    void SetHook(bool value) { m_hook = value; }
    int ScreenWidth() const { return m_live.screenWidth; }  // 0
    void SetScreenWidth(int value) { m_live.screenWidth = value; }
    int ScreenHeight() const { return m_live.screenHeight; }  // 0
    void SetScreenHeight(int value) { m_live.screenHeight = value; }
    bool TriggerEventInMainThread() const { return m_triggerEventInMainThread; }  // true
    void SetTriggerEventInMainThread(bool value) { m_triggerEventInMainThread = value; }
    TVideoDriver VideoDriver() const { return m_videoDriver; }  // vdDefault
    void SetVideoDriver(TVideoDriver value) { m_videoDriver = value; }

    // Where pictures go: with a sink, the host draws them (Open's window handle is then not
    // used); without, SDL's window. Takes effect at the next Open; the sink must outlive the
    // file opened with it.
    void SetPictureSink(TPictureSink* sink) { m_pictureSink = sink; }
    TPictureSink* PictureSink() const { return m_pictureSink; }

    // --- Events; safe to assign at any time
    void SetOnFileOpen(TFileOpenEvent handler);
    void SetOnHook(THookEvent handler);
    void SetOnPosition(TPositionEvent handler);
    void SetOnState(TStateEvent handler);
    void SetOnKey(TKeyEvent handler);

    // --- Commands (main thread)
    bool MediaLibrariesLoaded() const;
    bool LoadMediaLibraries(const std::string& folder);
    // `screenHandle`: the host's X11 window id, or 0 for a window of the player's own.
    bool Open(const std::string& fileName, uintptr_t screenHandle, bool openPaused = false);
    void Close(bool wait = true);
    void Pause();
    void Resume();
    void TogglePause();
    // Flags as the library's seek flags (backward 1, byte 2, any 4, frame 8); position in
    // microseconds from the file start, or a byte offset with the byte flag.
    void Seek(int flags, bool wait, int64_t position);
    // The picture in the queue's read slot (or the one on screen) as 24-bit BGR of the video's
    // size, with its time in microseconds from the file start; empty with time -1 without one.
    // The bitmap belongs to the player and is reused by the next call.
    const TBitmap* CurrentFrame(int64_t& pts);

    // --- Run-time state
    std::string LastErrorText() const;
    TPlayState State() const { return m_state; }
    int64_t Position() const { return m_position; }  // the last delivered position
    const std::string& FileName() const { return m_fileName; }
    uintptr_t ScreenHandle() const { return m_screenHandle; }
    bool FileOpened() const;
    bool Paused() const;
    // Runs `reader` with the player's probe, which describes the open file (and nothing when
    // no file is open); the probe is not changed meanwhile.
    void ReadProbe(const std::function<void(TAVProbe& probe)>& reader);

    // Draws the current picture again at the display's size now (the host's size changed).
    void Redraw();

    // --- For tests and tools
    // What the renderer holds now (waits for the event loop); false without a window.
    bool ReadScreen(TBitmap& bitmap);
    // Where the last picture was drawn.
    TPlacement PicturePlacement() const;
    // See TPlayback::AVSync; all 0 without a file.
    TSyncSummary AVSync() const;
    // Seconds on the audio clock from the file start; -1 without audio.
    double AudioClockSeconds() const;

private:
    std::shared_ptr<TPlayback> CurrentPlayback() const;
    template <typename Handler>
    void AssignHandler(Handler& slot, Handler handler);
    bool Fail(const std::string& text);
    void SetLastError(const std::string& text);
    void SetState(TPlayState state);
    // A state raised by the open file's threads.
    void FileState(TPlayState state);
    void ReportPosition(TPlayback& playback);
    bool HookPicture(AVFrame* picture, int64_t pts);
    void PostLoopEvent(int code);
    // For the file opened as `serial`: its events are dropped once another file is open.
    void PostLoopEvent(int code, uint32_t serial);
    // The next event for the event loop; false when none came within 10 ms.
    bool WaitLoopEvent(SDL_Event& event);
    void CloseFile();
    void ApplyDriverNames();
    void JoinThreads();

    // TPlayThread and TEventThread
    void PlayThread(uintptr_t screenHandle, TPictureSink* sink, bool withDisplay, bool openPaused);
    void EventLoop();
    void HandleWindowEvent(const SDL_Event& event, TPlayback& playback);
    void EventThread();
    void Deliver(const TPlayerEvent& event);

    // --- Properties: written on the main thread, read by the playing threads
    TLiveSettings m_live;
    std::atomic<TAudioDriver> m_audioDriver{adDefault};
    std::atomic<TVideoDriver> m_videoDriver{vdDefault};
    bool m_disableAudio = false;
    bool m_disableVideo = false;
    bool m_disableDisplay = false;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::atomic<bool> m_hook{false};
    std::atomic<bool> m_triggerEventInMainThread{true};
    bool m_driverNamesSet = false;
    TPictureSink* m_pictureSink = nullptr;  // main thread; handed to TPlayThread at Open

    // --- Handlers: protected by m_handlerMutex (called on copies)
    mutable std::mutex m_handlerMutex;
    TFileOpenEvent m_onFileOpen;
    THookEvent m_onHook;
    TPositionEvent m_onPosition;
    TStateEvent m_onState;
    TKeyEvent m_onKey;

    // --- The open file: protected by m_fileMutex; the event loop handles each event under
    // m_playerLock, which Close also takes before closing a file itself
    mutable std::mutex m_fileMutex;
    std::shared_ptr<TPlayback> m_playback;
    mutable std::timed_mutex m_playerLock;
    std::string m_fileName;
    uintptr_t m_screenHandle = 0;
    std::atomic<uint32_t> m_serial{0};

    // --- The probe of the open file: protected by m_probeMutex
    std::mutex m_probeMutex;
    TAVProbe m_probe;

    // --- Main thread only
    PictureConversion m_frameConverter;

    // --- Video thread only
    PictureConversion m_hookConverter;

    // --- TPlayThread: the display is used on that thread only; the rest is its start-up handshake
    std::unique_ptr<TDisplay> m_display;
    std::thread m_playThread;
    TEvent m_playThreadRunning{true};  // set when no TPlayThread runs
    TEvent m_initDone;
    std::string m_initError;
    std::atomic<bool> m_initOk{false};
    TEvent m_go;
    std::atomic<int> m_goResult{0};  // 1 run, -1 the open failed
    TBitmap* m_readBackTarget = nullptr;  // protected by m_playerLock
    TEvent m_readBackDone;
    std::atomic<bool> m_readBackOk{false};
    TPlacement m_placement;  // protected by m_playerLock
    // Set by every loop event the player pushes: without SDL's window the event loop waits on
    // it instead of polling SDL's queue.
    TEvent m_loopWake;

    // --- Events
    TPlayerEventQueue m_events;
    std::thread m_eventThread;
    TEvent m_eventThreadDone{true};
    std::atomic<TPlayState> m_state{psStop};
    // States the file raises before TPlayThread has posted psPlay wait here (the pause after
    // opening paused), so psPlay always comes first. Protected by m_startMutex.
    std::mutex m_startMutex;
    bool m_started = false;
    bool m_pauseDeferred = false;
    std::atomic<int64_t> m_position{0};

    // --- Position reporting: protected by m_positionMutex
    std::mutex m_positionMutex;
    bool m_positionReported = false;
    int64_t m_reportedPosition = 0;
    uint32_t m_reportedSeekSerial = 0;  // the seek the reported position belongs to

    mutable std::mutex m_errorMutex;
    std::string m_lastErrorText;  // protected by m_errorMutex
};

// The published component.
class TFFPlayer : public TCustomPlayer {
public:
    using TCustomPlayer::TCustomPlayer;
};

}  // namespace vantrel
