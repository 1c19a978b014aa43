// The player's private events in SDL's event queue, tagged with the serial of the open file so
// that an event left over from an earlier file is ignored.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace vantrel {

enum TLoopEventCode {
    kQuitEvent = 1,      // close the file and end the event loop
    kRefreshEvent = 2,   // show what is due
    kRecreateEvent = 3,  // set the surface again and redraw (aspect ratio or host size changed)
    kReadBackEvent = 4,  // copy what the renderer holds
};

// The SDL event type of all player events (registered once).
uint32_t LoopEventType();
void PushLoopEvent(int code, uint32_t serial);
// The serial an event of LoopEventType carries.
uint32_t LoopEventSerial(const SDL_Event& event);

}  // namespace vantrel
