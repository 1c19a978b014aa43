// TFFmpegList: the component's tasks in list order; the list owns them.
//
// The list does no locking of its own: its owner changes it only while no task runs and
// guards those changes with its terminate lock (see TCustomFFmpegVCL).
#pragma once

#include "conversion/FFmpegTask.h"

#include <memory>
#include <vector>

namespace vantrel {

class TFFmpegList {
public:
    TFFmpegList() = default;
    ~TFFmpegList();
    TFFmpegList(const TFFmpegList&) = delete;
    TFFmpegList& operator=(const TFFmpegList&) = delete;

    // Returns the new task's index.
    int Add(std::unique_ptr<TFFmpeg> task);
    // Frees every task (each waits for its worker), then empties the list.
    void Clear();
    // Frees the task; the tasks behind it move down by one.
    void Delete(int index);
    // Removes the task(s) from the list and hands them over, so that the caller can free them
    // after releasing its locks.
    std::unique_ptr<TFFmpeg> Extract(int index);
    std::vector<std::unique_ptr<TFFmpeg>> ExtractAll();

    // Throws std::out_of_range "List index out of bounds (%d)".
    TFFmpeg* Get(int index) const;
    // -1 when the task is not in the list.
    int IndexOf(const TCustomFFmpeg* task) const;
    int Count() const { return static_cast<int>(m_tasks.size()); }

    // Applied to every task in list order.
    void Pause();
    void Resume();
    void Terminate(bool wait);
    void SetPreviewFlag(uint8_t flag, bool value);

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TFFmpeg>> m_tasks;
};

}  // namespace vantrel
