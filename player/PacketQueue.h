// TPacketQueue: the blocking queue of demuxed packets between the read thread and a decoder.
//
// Besides packets a queue carries flush markers: the read thread puts one at the start and after
// every seek, and a decoder that takes one flushes its codec. A marker carries the number of the
// seek it follows (0 at the start), so that what is decoded after it is known to belong there. An
// entry without packet data (an empty packet) asks the decoder to drain at end of file.
#pragma once

#include "media/AVPtr.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace vantrel {

struct TQueuedPacket {
    AVPacketPtr packet;  // null for a flush marker
    bool flush = false;
    uint32_t seekSerial = 0;  // of a flush marker
};

class TPacketQueue {
public:
    // Node overhead each packet counts on top of its data size.
    static constexpr int kNodeOverhead = 72;

    TPacketQueue() = default;
    TPacketQueue(const TPacketQueue&) = delete;
    TPacketQueue& operator=(const TPacketQueue&) = delete;

    // Clears the abort flag and puts a flush marker, so the decoder starts clean.
    void Start();
    // Takes over the packet (its data must be reference counted, as av_read_frame returns it).
    void Put(AVPacketPtr packet);
    void PutFlush(uint32_t seekSerial);
    // An empty packet for `streamIndex`: the decoder drains on it.
    void PutEmpty(int streamIndex);
    // -1 when aborted, 0 when empty and not blocking, 1 with an entry.
    int Get(TQueuedPacket& entry, bool block);
    // Frees every waiting entry.
    void Flush();
    // Wakes every waiting Get, which then returns -1.
    void Abort();

    int Count() const;
    int Size() const;
    bool Aborted() const;

private:
    void Append(TQueuedPacket entry, int bytes);

    // --- protected by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TQueuedPacket> m_entries;
    int m_size = 0;
    bool m_abort = false;
};

}  // namespace vantrel
