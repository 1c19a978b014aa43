// TPlayerEventQueue: the ring of pending player events between the playing threads and
// TEventThread, with its collapsing rule.
#pragma once

#include "base/Event.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace vantrel {

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };

const char* PlayStateName(TPlayState state);

enum class TPlayerEventType { Position = 1, State = 2, Quit = 3 };

struct TPlayerEvent {
    TPlayerEventType type = TPlayerEventType::Position;
    TPlayState state = psPlay;
    int64_t position = 0;
    uint32_t seekSerial = 0;  // of a position: the seek it follows
};

class TPlayerEventQueue {
public:
    static constexpr int kCapacity = 10;

    // When the newest waiting event has the same type, the new one replaces it (a burst of
    // positions, or a pause followed at once by a resume, reaches the handler as its latest);
    // otherwise it is appended, dropping the oldest waiting event when the ring is full.
    void Post(const TPlayerEvent& event);
    // Takes the oldest waiting event; false when none waits.
    bool Take(TPlayerEvent& event);
    // Forgets every waiting event.
    void Clear();
    int Count() const;

    // Set while the queue holds an event.
    TEvent& Ready() { return m_ready; }

private:
    // --- protected by m_mutex
    mutable std::mutex m_mutex;
    std::array<TPlayerEvent, kCapacity> m_ring{};
    int m_first = 0;
    int m_count = 0;

    TEvent m_ready;
};

}  // namespace vantrel
