// TPlayThread (SDL set-up, the event loop, shut-down) and TEventThread (delivering the queued
// events to the application) of TCustomPlayer.
#include "player/Display.h"
#include "player/FFPlay.h"
#include "player/LoopEvents.h"

#include "media/FFmpegLogger.h"
#include "base/MainThread.h"

namespace vantrel {

uint32_t LoopEventType()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void PushLoopEvent(int code, uint32_t serial)
{
    SDL_Event event{};
    event.type = LoopEventType();
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(serial));
    SDL_PushEvent(&event);
}

uint32_t LoopEventSerial(const SDL_Event& event)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.user.data1));
}

void TCustomPlayer::PlayThread(uintptr_t screenHandle, TPictureSink* sink, bool withDisplay, bool openPaused)
{
    std::string error;
    m_initOk = m_display->Init(screenHandle, sink, withDisplay, error);
    m_initError = error;
    m_initDone.Set();
    if (!m_initOk) {
        SDL_TLSCleanup();
        return;  // Open reports the failure and marks the thread ended
    }
    m_go.Wait();
    const bool run = m_goResult == 1;
    if (run) {
        {
            std::lock_guard lock(m_startMutex);
            SetState(psPlay);
            m_started = true;
            // Without pictures there is nothing to rest on: paused at once.
            const auto playback = CurrentPlayback();
            if (m_pauseDeferred || (openPaused && playback && !playback->HasVideo()))
                SetState(psPause);
        }
        try {
            EventLoop();
        } catch (const std::exception& exception) {
            FFLogger().LogMessage(this, llFatal, std::string("PlayThread Exception: ") + exception.what());
            CloseFile();
        }
    }
    CloseFile();
    m_display->Shutdown();
    // SDL keeps per-thread data (its error text) for threads it did not start.
    SDL_TLSCleanup();
    if (run) {
        SetState(psStop);
        m_playThreadRunning.Set();
    }
}

void TCustomPlayer::EventLoop()
{
    const uint32_t serial = m_serial;
    SDL_Event event;
    for (;;) {
        if (!WaitLoopEvent(event)) {
            if (!FileOpened())
                return;  // closed by Close directly
            continue;
        }
        std::lock_guard lock(m_playerLock);
        const auto playback = CurrentPlayback();
        if (!playback)
            return;
        if (event.type == LoopEventType()) {
            if (LoopEventSerial(event) != serial)
                continue;
            switch (event.user.code) {
            case kQuitEvent:
                CloseFile();
                return;
            case kRefreshEvent:
                playback->Refresh(*m_display, true);
                playback->ClearRefreshPending();
                break;
            case kRecreateEvent:
                m_display->SetVideoMode(playback->VideoWidth(), playback->VideoHeight(), true);
                playback->Refresh(*m_display, false);
                break;
            case kReadBackEvent:
                if (m_readBackTarget) {
                    m_readBackOk = m_display->ReadBack(*m_readBackTarget);
                    m_readBackDone.Set();
                }
                break;
            }
            m_placement = m_display->LastPlacement();
            continue;
        }
        HandleWindowEvent(event, *playback);
        m_placement = m_display->LastPlacement();
    }
}

bool TCustomPlayer::WaitLoopEvent(SDL_Event& event)
{
    // Events pushed from other threads (refresh, quit) do not wake SDL's wait on a window SDL
    // did not create, so that wait is short: at 100 ms every first picture and every close
    // waited most of it.
    if (m_display->SdlWindow())
        return SDL_WaitEventTimeout(&event, 10) == 1;
    // Without SDL's window every event is the player's own, and each one sets the wake-up:
    // SDL's wait would poll its queue every millisecond. Reset before looking, so that an
    // event pushed meanwhile ends the wait at once.
    m_loopWake.Reset();
    if (SDL_PollEvent(&event) == 1)
        return true;
    m_loopWake.WaitFor(std::chrono::milliseconds(10));
    return SDL_PollEvent(&event) == 1;
}

void TCustomPlayer::HandleWindowEvent(const SDL_Event& event, TPlayback& playback)
{
    switch (event.type) {
    case SDL_QUIT:
        // Only the player's own window may be closed by the user; a host window's close
        // request is not the player's to act on.
        if (!m_display->HostWindow())
            PostLoopEvent(kQuitEvent);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_display->Resized(event.window.data1, event.window.data2);
            if (playback.Paused())
                playback.Refresh(*m_display, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            playback.Refresh(*m_display, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (!m_display->HostWindow())
                PostLoopEvent(kQuitEvent);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        TKeyEvent onKey;
        {
            std::lock_guard lock(m_handlerMutex);
            onKey = m_onKey;
        }
        if (onKey && !m_display->HostWindow())
            onKey(this, event.key.keysym.sym);
        break;
    }
    default:
        break;
    }
}

void TCustomPlayer::EventThread()
{
    for (;;) {
        m_events.Ready().Wait();
        TPlayerEvent event;
        if (!m_events.Take(event))
            continue;
        if (event.type == TPlayerEventType::Quit)
            break;
        Deliver(event);
        if (event.type == TPlayerEventType::State && event.state == psStop)
            break;
    }
    m_eventThreadDone.Set();
}

void TCustomPlayer::Deliver(const TPlayerEvent& event)
{
    auto call = [this, event] {
        if (event.type == TPlayerEventType::Position) {
            // A position taken before a seek that has been asked for since is old news. Seek
            // runs on the main thread too, so in the main thread this check cannot miss one.
            const auto playback = CurrentPlayback();
            if (playback && event.seekSerial != playback->SeekSerial())
                return;
            m_position = event.position;
            TPositionEvent onPosition;
            {
                std::lock_guard lock(m_handlerMutex);
                onPosition = m_onPosition;
            }
            if (onPosition)
                onPosition(this, event.position);
        } else {
            TStateEvent onState;
            {
                std::lock_guard lock(m_handlerMutex);
                onState = m_onState;
            }
            if (onState)
                onState(this, event.state);
        }
    };
    try {
        if (m_triggerEventInMainThread)
            SyncCall(call);
        else
            call();
    } catch (const std::exception& exception) {
        FFLogger().LogMessage(this, llError, std::string("Error in a player event handler: ") + exception.what());
    }
}

}  // namespace vantrel
