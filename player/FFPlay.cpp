#include "player/FFPlay.h"

#include "player/Display.h"
#include "player/LoopEvents.h"

#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "base/CBoundary.h"
#include "base/MainThread.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <thread>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Waits until `done` holds, polling every `slice`; on the main thread queued calls keep running,
// because TEventThread may be waiting for the main thread at that moment.
template <typename Predicate>
void WaitUntil(Predicate done, std::chrono::milliseconds slice)
{
    while (!done()) {
        if (IsMainThread())
            CheckSynchronize(slice);
        else
            std::this_thread::sleep_for(slice);
    }
}

// Linux stand-ins for the driver choices, set as SDL's driver environment entries.
const char* AudioDriverName(TAudioDriver driver)
{
    static const char* const kNames[] = {"", "pulseaudio", "alsa"};
    return kNames[driver];
}

const char* VideoDriverName(TVideoDriver driver)
{
    static const char* const kNames[] = {"", "x11", "wayland"};
    return kNames[driver];
}

}  // namespace

TCustomPlayer::TCustomPlayer(TFFBaseComponent* owner)
    : TFFBaseComponent(owner), m_display(std::make_unique<TDisplay>(m_live))
{
}

TCustomPlayer::~TCustomPlayer()
{
    SetOnPosition(nullptr);
    SetOnState(nullptr);
    SetOnHook(nullptr);
    Close(true);
    JoinThreads();
}

void TCustomPlayer::SetAspectRatio(double value)
{
    if (value == m_live.aspectRatio)
        return;
    m_live.aspectRatio = value;
    if (FileOpened())
        PostLoopEvent(kRecreateEvent);
}

void TCustomPlayer::Redraw()
{
    if (FileOpened())
        PostLoopEvent(kRecreateEvent);
}

void TCustomPlayer::SetAudioVolume(TAudioVolume value) { m_live.audioVolume = std::clamp(value, 0, 128); }

template <typename Handler>
void TCustomPlayer::AssignHandler(Handler& slot, Handler handler)
{
    std::lock_guard lock(m_handlerMutex);
    slot = std::move(handler);
}

void TCustomPlayer::SetOnFileOpen(TFileOpenEvent handler) { AssignHandler(m_onFileOpen, std::move(handler)); }
void TCustomPlayer::SetOnHook(THookEvent handler) { AssignHandler(m_onHook, std::move(handler)); }
void TCustomPlayer::SetOnPosition(TPositionEvent handler) { AssignHandler(m_onPosition, std::move(handler)); }
void TCustomPlayer::SetOnState(TStateEvent handler) { AssignHandler(m_onState, std::move(handler)); }
void TCustomPlayer::SetOnKey(TKeyEvent handler) { AssignHandler(m_onKey, std::move(handler)); }

bool TCustomPlayer::MediaLibrariesLoaded() const { return FFLoader().LibrarySetLoaded(PlayerLibrarySet); }

bool TCustomPlayer::LoadMediaLibraries(const std::string& folder)
{
    FFLoader().SetLibraryPath(folder);
    if (FFLoader().LoadLibrarySet(PlayerLibrarySet))
        return true;
    SetLastError(FFLoader().LastErrorText());
    return false;
}

std::string TCustomPlayer::LastErrorText() const
{
    std::lock_guard lock(m_errorMutex);
    return m_lastErrorText;
}

void TCustomPlayer::SetLastError(const std::string& text)
{
    {
        std::lock_guard lock(m_errorMutex);
        m_lastErrorText = text;
    }
    FFLogger().LogMessage(this, llError, text);
}

bool TCustomPlayer::Fail(const std::string& text)
{
    SetLastError(text);
    return false;
}

std::shared_ptr<TPlayback> TCustomPlayer::CurrentPlayback() const
{
    std::lock_guard lock(m_fileMutex);
    return m_playback;
}

bool TCustomPlayer::FileOpened() const { return CurrentPlayback() != nullptr; }

void TCustomPlayer::ReadProbe(const std::function<void(TAVProbe& probe)>& reader)
{
    std::lock_guard lock(m_probeMutex);
    reader(m_probe);
}

bool TCustomPlayer::Paused() const
{
    const auto playback = CurrentPlayback();
    return playback && playback->Paused();
}

void TCustomPlayer::PostLoopEvent(int code) { PostLoopEvent(code, m_serial); }

void TCustomPlayer::PostLoopEvent(int code, uint32_t serial)
{
    PushLoopEvent(code, serial);
    m_loopWake.Set();
}

void TCustomPlayer::ApplyDriverNames()
{
    const char* audio = AudioDriverName(m_audioDriver);
    const char* video = VideoDriverName(m_videoDriver);
    // The default leaves the environment to the user (and to tests).
    if (*audio || *video || m_driverNamesSet) {
        for (auto [name, value] : {std::pair{"SDL_AUDIODRIVER", audio}, std::pair{"SDL_VIDEODRIVER", video}}) {
            if (*value)
                setenv(name, value, 1);
            else if (m_driverNamesSet)
                unsetenv(name);
        }
        m_driverNamesSet = *audio || *video;
    }
}

void TCustomPlayer::JoinThreads()
{
    if (m_playThread.joinable()) {
        // A started TPlayThread sets the event as it ends; it may be in a handler meanwhile.
        WaitServingMainThread(m_playThreadRunning, 1ms);
        m_playThread.join();
    }
    if (m_eventThread.joinable()) {
        // It delivers its last events on the main thread meanwhile: short slices serve them at once.
        WaitServingMainThread(m_eventThreadDone, 1ms);
        m_eventThread.join();
    }
}

bool TCustomPlayer::Open(const std::string& fileName, uintptr_t screenHandle, bool openPaused)
{
    if (!MediaLibrariesLoaded())
        return Fail("libav or libsdl not loaded.");
    Close(true);
    JoinThreads();
    ApplyDriverNames();

    m_events.Clear();
    {
        std::lock_guard lock(m_positionMutex);
        m_positionReported = false;
        m_reportedPosition = 0;
    }
    m_position = 0;
    m_live.step = false;
    ++m_serial;
    {
        std::lock_guard lock(m_startMutex);
        m_started = false;
        m_pauseDeferred = false;
    }

    // TPlayThread binds SDL to the window first: every SDL video call stays on that thread.
    const bool withDisplay = !m_disableDisplay;
    m_initDone.Reset();
    m_go.Reset();
    m_goResult = 0;
    m_playThreadRunning.Reset();
    m_playThread =
        std::thread(&TCustomPlayer::PlayThread, this, screenHandle, m_pictureSink, withDisplay, openPaused);
    WaitServingMainThread(m_initDone);
    if (!m_initOk) {
        m_playThread.join();
        m_playThreadRunning.Set();
        return Fail(m_initError);
    }

    TPlaybackSettings settings;
    settings.fileName = fileName;
    settings.disableAudio = m_disableAudio;
    settings.disableVideo = m_disableVideo || m_disableDisplay;
    settings.disableDisplay = m_disableDisplay;
    settings.openPaused = openPaused;
    settings.frameWidth = m_frameWidth;
    settings.frameHeight = m_frameHeight;
    settings.logSender = this;
    TPlaybackCallbacks callbacks;
    callbacks.reportPosition = [this](TPlayback& playback) { ReportPosition(playback); };
    callbacks.setState = [this](TPlayState state) { FileState(state); };
    callbacks.hookPicture = [this](AVFrame* picture, int64_t pts) { return HookPicture(picture, pts); };
    callbacks.setLastError = [this](const std::string& text) { SetLastError(text); };
    callbacks.inputClosing = [this] {
        std::lock_guard lock(m_probeMutex);
        m_probe.Close();
    };
    const uint32_t serial = m_serial;
    callbacks.postQuit = [this, serial] { PostLoopEvent(kQuitEvent, serial); };
    callbacks.postRefresh = [this, serial] { PostLoopEvent(kRefreshEvent, serial); };

    auto playback = std::make_shared<TPlayback>(settings, callbacks, m_live);
    playback->Start();
    // Polled finely: the first picture follows the opening at once.
    WaitUntil([&] { return playback->OpenStatus() != 0; }, 1ms);
    if (playback->OpenStatus() < 0) {
        WaitUntil([&] { return playback->OpenStatus() == -2; }, 10ms);
        playback->Close();
        m_goResult = -1;
        m_go.Set();
        m_playThread.join();
        m_playThreadRunning.Set();
        return false;  // the read thread has set and logged the text
    }

    m_fileName = fileName;
    m_screenHandle = screenHandle;
    {
        std::lock_guard lock(m_fileMutex);
        m_playback = playback;
    }
    playback->StartRefresh();
    try {
        std::lock_guard lock(m_probeMutex);
        m_probe.AttachContext(playback->FormatContext());
    } catch (const std::exception& error) {
        FFLogger().LogMessage(this, llError, error.what());
    }

    TFileOpenEvent onFileOpen;
    {
        std::lock_guard lock(m_handlerMutex);
        onFileOpen = m_onFileOpen;
    }
    if (onFileOpen) {
        const int64_t duration = playback->IsPictureSequence() ? 0 : playback->Duration();
        const int frameWidth = playback->HasVideo() ? playback->VideoWidth() : -1;
        const int frameHeight = playback->HasVideo() ? playback->VideoHeight() : -1;
        int screenWidth = m_live.screenWidth, screenHeight = m_live.screenHeight;
        onFileOpen(this, duration, frameWidth, frameHeight, screenWidth, screenHeight);
        m_live.screenWidth = screenWidth;
        m_live.screenHeight = screenHeight;
    }

    m_eventThreadDone.Reset();
    m_eventThread = std::thread(&TCustomPlayer::EventThread, this);
    m_goResult = 1;
    m_go.Set();
    return true;
}

void TCustomPlayer::CloseFile()
{
    std::shared_ptr<TPlayback> playback;
    {
        std::lock_guard lock(m_fileMutex);
        playback.swap(m_playback);
    }
    if (playback)
        playback->Close();
}

void TCustomPlayer::Close(bool wait)
{
    if (const auto playback = CurrentPlayback()) {
        // Resume first, so that every thread can run to its end.
        if (playback->Paused())
            playback->TogglePause();
        m_live.step = false;
        PostLoopEvent(kQuitEvent);
    }
    if (!wait || !m_playThread.joinable())
        return;
    int attempts = 0;
    while (!m_playThreadRunning.WaitFor(100ms)) {
        if (IsMainThread())
            CheckSynchronize();
        // Polls rather than waiting with a time limit: the timed wait is invisible to the
        // thread checker, which then reports the unlock as foreign.
        std::unique_lock lock(m_playerLock, std::try_to_lock);
        for (int tries = 0; !lock.owns_lock() && tries < 20; ++tries) {
            std::this_thread::sleep_for(5ms);
            lock.try_lock();
        }
        if (!lock.owns_lock())
            continue;
        const auto playback = CurrentPlayback();
        if (!playback)
            continue;  // the event loop has closed the file and is ending
        // The quit event may have been lost: post it again a few times, then close here.
        ++attempts;
        if (attempts <= (playback->Reading() ? 10 : 20)) {
            PostLoopEvent(kQuitEvent);
            continue;
        }
        CloseFile();
        PostLoopEvent(kQuitEvent);
        return;
    }
    JoinThreads();
}

void TCustomPlayer::Pause()
{
    const auto playback = CurrentPlayback();
    if (!playback || playback->Paused())
        return;
    playback->TogglePause();
    m_live.step = false;
    SetState(psPause);
}

void TCustomPlayer::Resume()
{
    const auto playback = CurrentPlayback();
    if (!playback || !playback->Paused())
        return;
    playback->TogglePause();
    m_live.step = false;
    SetState(psResume);
}

void TCustomPlayer::TogglePause()
{
    const auto playback = CurrentPlayback();
    if (!playback)
        return;
    playback->TogglePause();
    m_live.step = false;
    SetState(playback->Paused() ? psPause : psResume);
}

void TCustomPlayer::Seek(int flags, bool wait, int64_t position)
{
    const auto playback = CurrentPlayback();
    if (!playback)
        return;
    int64_t target = position;
    if (!(flags & AVSEEK_FLAG_BYTE)) {
        if (playback->Duration() >= 0)
            target = std::min(target, playback->Duration());
        if (playback->StartTimeKnown())
            target += playback->StartTime();
    }
    // From here on positions from before the seek are neither reported nor delivered.
    playback->RequestSeek(target, position <= 0 ? 1 : 0, flags);
    if (!wait)
        return;
    WaitUntil([&] { return playback->SeekDone().IsSet() || playback->Closed(); }, 100ms);
    if (playback->HasVideo())
        WaitUntil([&] { return playback->FrameShown().IsSet() || playback->Closed(); }, 100ms);
}

const TBitmap* TCustomPlayer::CurrentFrame(int64_t& pts)
{
    TBitmap& bitmap = m_frameConverter.Bitmap();
    pts = -1;
    const auto playback = CurrentPlayback();
    AVFramePtr picture = MakeFrame();
    double time = 0;
    if (!playback || !playback->HasVideo() || !playback->CopyCurrentPicture(picture.get(), time)) {
        bitmap.SetSize(0, 0);
        return &bitmap;
    }
    if (!m_frameConverter.ToRGB(*picture)) {
        bitmap.SetSize(0, 0);
        return &bitmap;
    }
    pts = std::llround(time * 1000000.0) - playback->StartTime();
    return &bitmap;
}

bool TCustomPlayer::HookPicture(AVFrame* picture, int64_t pts)
{
    if (!m_hook)
        return false;
    THookEvent onHook;
    {
        std::lock_guard lock(m_handlerMutex);
        onHook = m_onHook;
    }
    if (!onHook)
        return false;
    TBitmap& bitmap = m_hookConverter.Bitmap();
    if (!m_hookConverter.ToRGB(*picture)) {
        FFLogger().LogMessage(this, llError, "Cannot initialize the toRGB conversion context");
        return false;
    }
    {
        std::lock_guard canvas(bitmap.Canvas());
        try {
            onHook(this, &bitmap, pts);
        } catch (...) {
            FFLogger().LogMessage(this, llError, "Error occurs OnHook: " + ExceptionText(std::current_exception()));
            return false;
        }
    }
    if (av_frame_make_writable(picture) < 0 || !m_hookConverter.FromRGB(*picture)) {
        FFLogger().LogMessage(this, llError, "Cannot initialize the fromRGB conversion context");
        return false;
    }
    return true;
}

void TCustomPlayer::SetState(TPlayState state)
{
    m_state = state;
    bool hasHandler;
    {
        std::lock_guard lock(m_handlerMutex);
        hasHandler = static_cast<bool>(m_onState);
    }
    if (hasHandler)
        m_events.Post({TPlayerEventType::State, state, 0});
    else if (state == psStop)
        m_events.Post({TPlayerEventType::Quit, state, 0});
}

void TCustomPlayer::FileState(TPlayState state)
{
    std::lock_guard lock(m_startMutex);
    if (m_started)
        SetState(state);
    else if (state == psPause)
        m_pauseDeferred = true;
}

void TCustomPlayer::ReportPosition(TPlayback& playback)
{
    if (playback.IsPictureSequence())
        return;
    // The event loop and the video thread both report: the clock is read and the position posted
    // under one lock, so positions are posted in the order the clock gave them.
    std::unique_lock lock(m_positionMutex);
    const uint32_t seekSerial = playback.SeekSerial();
    if (!playback.PositionCurrent(seekSerial))
        return;  // the clock still tells the place before the last seek
    const double clock = playback.HasVideo() ? playback.VideoClock() : playback.AudioClock();
    int64_t position = std::llround(clock * 1000000.0) - playback.StartTime();
    const int64_t duration = playback.Duration();
    // Everything read, decoded and played: the last pictures shown, the sound played out.
    const bool drained = playback.Drained() && (!playback.HasVideo() || playback.PictureQueueEmpty()) &&
                         (!playback.HasAudio() || playback.AudioIdle());
    bool atEnd = false;
    if (!playback.HasVideo() && playback.AudioDuration() > 0 &&
        (position >= playback.AudioDuration() || drained)) {
        position = duration >= 0 ? duration : std::max(position, playback.AudioDuration());
        atEnd = true;
    }
    if (duration >= 0 && position >= duration) {
        position = duration;
        atEnd = true;
    }
    // Between two seeks the position only moves on. The picture clock runs on from the last
    // picture shown, so on a busy machine, where the next picture comes late, it overtakes that
    // picture's time and would step back when it is shown: such positions are not reported
    // until the clock is past the last one reported. The first position after a seek is
    // reported whatever it is.
    const bool sameSeek = m_positionReported && seekSerial == m_reportedSeekSerial;
    const bool moved = position - m_reportedPosition > 10000 || (atEnd && position > m_reportedPosition);
    if (!sameSeek || moved) {
        m_positionReported = true;
        m_reportedPosition = position;
        m_reportedSeekSerial = seekSerial;
        bool post;
        {
            std::lock_guard handlers(m_handlerMutex);
            post = static_cast<bool>(m_onPosition);
        }
        if (post)
            m_events.Post({TPlayerEventType::Position, psPlay, position, seekSerial});
    }
    lock.unlock();
    // A video's clock runs on past its last picture, so with a known duration the end waits for
    // the position to arrive there.
    const bool reachedEnd = drained && (duration < 0 || atEnd || !playback.HasVideo());
    if (!playback.IsCapture() && reachedEnd && !playback.EndReported().exchange(true))
        SetState(psEnd);
}

bool TCustomPlayer::ReadScreen(TBitmap& bitmap)
{
    if (!FileOpened())
        return false;
    {
        std::lock_guard lock(m_playerLock);
        m_readBackTarget = &bitmap;
        m_readBackDone.Reset();
    }
    PostLoopEvent(kReadBackEvent);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    WaitUntil([&] { return m_readBackDone.IsSet() || std::chrono::steady_clock::now() > deadline; }, 10ms);
    std::lock_guard lock(m_playerLock);
    m_readBackTarget = nullptr;
    return m_readBackDone.IsSet() && m_readBackOk;
}

TPlacement TCustomPlayer::PicturePlacement() const
{
    std::lock_guard lock(m_playerLock);
    return m_placement;
}

TSyncSummary TCustomPlayer::AVSync() const
{
    const auto playback = CurrentPlayback();
    return playback ? playback->AVSync() : TSyncSummary{};
}

double TCustomPlayer::AudioClockSeconds() const
{
    const auto playback = CurrentPlayback();
    if (!playback || !playback->HasAudio())
        return -1;
    return playback->AudioClock() - playback->StartTime() / 1000000.0;
}

}  // namespace vantrel
