/*
 * Implements the packet queue: every put goes through Append, which adds under the mutex and wakes
 * one waiting Get. Get hands entries out in order. After Abort every Get returns -1 until Start
 * clears the flag. The size counts packet data plus a fixed overhead per entry.
 */
#include "PacketQueue.h"

namespace vantrel {

void TPacketQueue::Start()
{
    {
        std::lock_guard lock(m_mutex);
        m_abort = false;
    }
    // The marker carries seek number 0, so the decoder flushes its codec before the first packet.
    PutFlush(0);
}

void TPacketQueue::Append(TQueuedPacket entry, int bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
        m_size += bytes;
    }
    m_changed.notify_one();
}

void TPacketQueue::Put(AVPacketPtr packet)
{
    // A 1000-byte packet counts 1072; a flush marker counts only the 72.
    const int bytes = packet->size + kNodeOverhead;
    Append({std::move(packet), false, 0}, bytes);
}

void TPacketQueue::PutFlush(uint32_t seekSerial) { Append({nullptr, true, seekSerial}, kNodeOverhead); }

void TPacketQueue::PutEmpty(int streamIndex)
{
    AVPacketPtr packet = MakePacket();
    packet->stream_index = streamIndex;
    Put(std::move(packet));
}

int TPacketQueue::Get(TQueuedPacket& entry, bool block)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_abort)
            return -1;
        if (!m_entries.empty()) {
            entry = std::move(m_entries.front());
            m_entries.pop_front();
            // Subtracts exactly what Append added, so m_size returns to zero when empty.
            m_size -= (entry.packet ? entry.packet->size : 0) + kNodeOverhead;
            return 1;
        }
        if (!block)
            return 0;
        m_changed.wait(lock);
    }
}

void TPacketQueue::Flush()
{
    // Declared before the lock, so the dropped entries are freed after the mutex is released.
    std::deque<TQueuedPacket> dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_entries);
    m_size = 0;
}

void TPacketQueue::Abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_abort = true;
    }
    // notify_all, so every blocked Get sees the flag.
    m_changed.notify_all();
}

int TPacketQueue::Count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

int TPacketQueue::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

bool TPacketQueue::Aborted() const
{
    std::lock_guard lock(m_mutex);
    return m_abort;
}

}  // namespace vantrel
