/*
 * Keeps a fixed-size vector of job entries whose order follows the rows of the job list. Use fills
 * the first free entry. Remove marks an entry removed and rotates it to the back, so the entries
 * after it shift down one. Clear is the only call that makes removed entries free again.
 */
#include "app/JobTable.h"

#include <algorithm>

namespace vantrel {

std::string_view JobEntryStateText(TJobEntryState state)
{
    switch (state) {
    case TJobEntryState::Free:
        return "kong";
    case TJobEntryState::Used:
        return "Full";
    case TJobEntryState::Removed:
        return "DELETED";
    }
    // Reached only when state holds a value outside the three enumerators; the result is then an
    // empty view.
    return {};
}

// Size value-initialized entries, each Free through the default member initializer of TJobEntry.
TJobTable::TJobTable() : m_entries(Size) {}

void TJobTable::Clear()
{
    m_entries.assign(Size, TJobEntry{});
}

int TJobTable::FirstFree() const
{
    const auto free = std::find_if(m_entries.begin(), m_entries.end(),
                                   [](const TJobEntry& e) { return e.State == TJobEntryState::Free; });
    // Example: entries 0 to 2 used and entry 3 free gives 3; a table with no free entry gives -1.
    return free == m_entries.end() ? -1 : static_cast<int>(free - m_entries.begin());
}

int TJobTable::Use(const TInputOptions& input, const TOutputOptions& output)
{
    const int index = FirstFree();
    if (index >= 0)
        m_entries[index] = {input, output, TJobEntryState::Used, {}};
    return index;
}

void TJobTable::Remove(int index)
{
    // An out-of-range index is ignored here, while Swap, Join and Entry go through at() and throw
    // std::out_of_range.
    if (index < 0 || index >= Size)
        return;
    m_entries[index] = {{}, {}, TJobEntryState::Removed, {}};
    // Example: [A, B, C, free...] with Remove(1) becomes [A, C, free..., removed]. The removed
    // entry lands at index Size-1, so each removal of a used entry leaves one free entry fewer.
    std::rotate(m_entries.begin() + index, m_entries.begin() + index + 1, m_entries.end());
}

void TJobTable::Swap(int first, int second)
{
    std::swap(m_entries.at(first), m_entries.at(second));
}

void TJobTable::Join(int index, const std::vector<TInputOptions>& inputs)
{
    TJobEntry& entry = m_entries.at(index);
    // Appends after any inputs joined before, so repeated calls add to the list.
    entry.JoinedInputs.insert(entry.JoinedInputs.end(), inputs.begin(), inputs.end());
    // Joining an empty list to an entry with no joined inputs leaves Join false.
    entry.Output.Join = !entry.JoinedInputs.empty();
}

int TJobTable::Count(TJobEntryState state) const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [state](const TJobEntry& e) { return e.State == state; }));
}

}  // namespace vantrel
