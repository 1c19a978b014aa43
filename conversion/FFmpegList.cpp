/*
 * Keeps the component's tasks as owning pointers in a vector, with index access checked by
 * CheckIndex. Every removal goes through Extract or ExtractAll, which move ownership out of the
 * vector first, so Clear and Delete free a task only once the list no longer refers to it. The
 * broadcast operations forward the call to each task in vector order.
 */
#include "conversion/FFmpegList.h"

#include "base/Format.h"

#include <algorithm>
#include <stdexcept>

namespace vantrel {

TFFmpegList::~TFFmpegList() { Clear(); }

int TFFmpegList::Add(std::unique_ptr<TFFmpeg> task)
{
    m_tasks.push_back(std::move(task));
    return Count() - 1;
}

void TFFmpegList::Clear()
{
    // The swapped-out vector is a temporary; clearing it frees the tasks after m_tasks is already
    // empty.
    ExtractAll().clear();
}

void TFFmpegList::Delete(int index) { Extract(index).reset(); }

std::unique_ptr<TFFmpeg> TFFmpegList::Extract(int index)
{
    CheckIndex(index);
    std::unique_ptr<TFFmpeg> task = std::move(m_tasks[index]);
    m_tasks.erase(m_tasks.begin() + index);
    return task;
}

std::vector<std::unique_ptr<TFFmpeg>> TFFmpegList::ExtractAll()
{
    std::vector<std::unique_ptr<TFFmpeg>> tasks;
    tasks.swap(m_tasks);
    return tasks;
}

TFFmpeg* TFFmpegList::Get(int index) const
{
    CheckIndex(index);
    return m_tasks[index].get();
}

int TFFmpegList::IndexOf(const TCustomFFmpeg* task) const
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const auto& t) { return t.get() == task; });
    return found == m_tasks.end() ? -1 : static_cast<int>(found - m_tasks.begin());
}

void TFFmpegList::Pause()
{
    for (const auto& task : m_tasks)
        task->Pause();
}

void TFFmpegList::Resume()
{
    for (const auto& task : m_tasks)
        task->Resume();
}

void TFFmpegList::Terminate(bool wait)
{
    for (const auto& task : m_tasks)
        task->Terminate(wait);
}

void TFFmpegList::SetPreviewFlag(uint8_t flag, bool value)
{
    // Sets or clears only the given bits, leaving each task's other preview bits as they are.
    for (const auto& task : m_tasks)
        task->SetPreviewFlags(value ? task->PreviewFlags() | flag : task->PreviewFlags() & ~flag);
}

void TFFmpegList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range(Format("List index out of bounds (%d)", index));
}

}  // namespace vantrel
