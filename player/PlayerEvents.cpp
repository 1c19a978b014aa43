/*
 * A bounded ring of player events shared under one mutex between the threads that post them and
 * the one that takes them. Post collapses an event into the newest waiting one of the same type,
 * or appends it and overwrites the oldest when full. The Ready event stays set exactly while the
 * ring holds something.
 */
#include "PlayerEvents.h"

namespace vantrel {

const char* PlayStateName(TPlayState state)
{
    static const char* const kNames[] = {"psPlay", "psPause", "psResume", "psStep", "psStop", "psEnd"};
    return kNames[state];
}

void TPlayerEventQueue::Post(const TPlayerEvent& event)
{
    std::lock_guard lock(m_mutex);
    if (m_count > 0) {
        // The newest slot sits count-1 past the first, wrapping: with m_first 8 and m_count 4 it
        // is (8+3)%10 = 1.
        TPlayerEvent& newest = m_ring[(m_first + m_count - 1) % kCapacity];
        if (newest.type == event.type) {
            newest = event;
            m_ready.Set();
            return;
        }
    }
    if (m_count == kCapacity) {
        // Full ring: advancing m_first discards the oldest event, so the append below reuses its
        // slot.
        m_first = (m_first + 1) % kCapacity;
        --m_count;
    }
    m_ring[(m_first + m_count) % kCapacity] = event;
    ++m_count;
    m_ready.Set();
}

bool TPlayerEventQueue::Take(TPlayerEvent& event)
{
    std::lock_guard lock(m_mutex);
    if (m_count == 0) {
        m_ready.Reset();
        return false;
    }
    event = m_ring[m_first];
    m_first = (m_first + 1) % kCapacity;
    if (--m_count == 0)
        m_ready.Reset();
    return true;
}

void TPlayerEventQueue::Clear()
{
    std::lock_guard lock(m_mutex);
    m_first = m_count = 0;
    m_ready.Reset();
}

int TPlayerEventQueue::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

}  // namespace vantrel
