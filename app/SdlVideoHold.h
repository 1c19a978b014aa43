// TSdlVideoHold: keeps SDL's video part started while the main window lives.
#pragma once

#include <SDL2/SDL.h>

namespace vantrel {

// The player starts SDL's video part with every file it opens and stops it with every close;
// started once here, those become counts, so the X connection and the libraries SDL loads for it
// (OpenGL's too) stay for the window's life instead of being made again for each selected row.
// Made in the main thread before any player thread runs; freed after the player has closed.
class TSdlVideoHold {
public:
    TSdlVideoHold()
    {
        // As the player has it: the program owns its signals, and closing windows is not SDL's to act on.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        m_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The OpenGL library the player's renderer draws with, likewise held.
        m_glLoaded = m_started && SDL_GL_LoadLibrary(nullptr) == 0;
    }
    ~TSdlVideoHold()
    {
        if (m_glLoaded)
            SDL_GL_UnloadLibrary();
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    TSdlVideoHold(const TSdlVideoHold&) = delete;
    TSdlVideoHold& operator=(const TSdlVideoHold&) = delete;

private:
    bool m_started = false;
    bool m_glLoaded = false;
};

}  // namespace vantrel
