// TLogList: the per-thread accumulators that assemble the libraries' log fragments into lines.
#pragma once

#include <cstdint>
#include <forward_list>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel {

struct TLogItem {
    uint32_t threadId;
    std::string text;  // the pending start of the thread's current line
};

class TLogList {
public:
    // Adds one fragment of `threadId`'s output and returns the lines it completed, without their
    // LF (a CR before the LF stays). `prefix` is put before the fragment only when it starts a
    // line. Must be called in the thread `threadId` names: only that thread touches its item.
    std::vector<std::string> Append(uint32_t threadId, const std::string& prefix, const char* fragment);

private:
    TLogItem& ItemOf(uint32_t threadId);

    // --- m_items is protected by m_mutex for lookups and insertions; an item's text belongs to
    // its thread. Items are never removed before the list itself goes, so references stay valid.
    std::mutex m_mutex;
    std::forward_list<TLogItem> m_items;
};

}  // namespace vantrel
