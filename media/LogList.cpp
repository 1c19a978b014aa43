/*
 * Keeps per-thread accumulators in a forward list: ItemOf finds or creates a thread's item under
 * the mutex, and Append then extends that item's text and cuts off every completed line.
 */
#include "media/LogList.h"

namespace vantrel {

TLogItem& TLogList::ItemOf(uint32_t threadId)
{
    std::lock_guard lock(m_mutex);
    for (TLogItem& item : m_items)
        if (item.threadId == threadId)
            return item;
    m_items.push_front(TLogItem{threadId, {}});
    return m_items.front();
}

std::vector<std::string> TLogList::Append(uint32_t threadId, const std::string& prefix, const char* fragment)
{
    TLogItem& item = ItemOf(threadId);
    if (item.text.empty())
        item.text = prefix;
    item.text += fragment;

    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // Pending "abc" plus the fragment "d", LF, "ef", LF, "x" yields "abcd" and "ef"; "x" stays
    // pending, and because the text is not empty, the next fragment gets no prefix.
    for (auto lf = item.text.find('\n'); lf != std::string::npos; lf = item.text.find('\n', start)) {
        lines.emplace_back(item.text, start, lf - start);
        start = lf + 1;
    }
    item.text.erase(0, start);
    return lines;
}

}  // namespace vantrel
