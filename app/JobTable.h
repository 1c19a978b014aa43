// TJobTable: the 501 entries behind the job list, each free, used or removed, with its job's options.
#pragma once

#include "conversion/ComponentOptions.h"

#include <string_view>
#include <vector>

namespace vantrel {

enum class TJobEntryState { Free, Used, Removed };

// How the state is written where it is shown as text: "kong", "Full", "DELETED".
std::string_view JobEntryStateText(TJobEntryState state);

struct TJobEntry {
    TInputOptions Input;
    TOutputOptions Output;
    TJobEntryState State = TJobEntryState::Free;
    std::vector<TInputOptions> JoinedInputs;  // further sources joined after Input, in order
};

// A used entry sits at the position of its row in the job list: adding takes the first free
// entry, which is the one after the last used one; removing moves the entry to the end of the
// table, marked removed, and closes the gap; moving rows swaps entries. Removed entries come back
// only with Clear, so 501 adds without a clear use the table up.
class TJobTable {
public:
    static constexpr int Size = 501;

    TJobTable();

    // Every entry free.
    void Clear();
    // The index of the first free entry, or -1 when none is left.
    int FirstFree() const;
    bool Full() const { return FirstFree() < 0; }
    // Fills the first free entry and marks it used; its index, or -1 when the table is full.
    int Use(const TInputOptions& input, const TOutputOptions& output);
    // Marks the entry removed and moves it to the last position; the entries after it move down.
    void Remove(int index);
    void Swap(int first, int second);
    // The entry's output joins these sources after its own, one after the other.
    void Join(int index, const std::vector<TInputOptions>& inputs);

    const TJobEntry& Entry(int index) const { return m_entries.at(index); }
    int Count(TJobEntryState state) const;

private:
    std::vector<TJobEntry> m_entries;
};

}  // namespace vantrel
