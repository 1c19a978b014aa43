// TPreviewer: the window that shows a running task's pictures, behind an interface whose
// factory the application installs; without a factory pictures are dropped quietly.
#pragma once

#include "base/Bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vantrel {

// A window that shows one task's pictures. All calls come in the main thread.
class TPreviewWindow {
public:
    virtual ~TPreviewWindow() = default;
    // Draws the picture with its time in the title; false once the user has closed the window.
    virtual bool Show(const TBitmap& bitmap, int frameNumber, int64_t pts) = 0;
};

using TPreviewWindowFactory = std::function<std::unique_ptr<TPreviewWindow>()>;

// Process-wide: the application installs its window maker once at start.
void SetPreviewWindowFactory(TPreviewWindowFactory factory);

class TPreviewer {
public:
    TPreviewer() = default;
    ~TPreviewer();  // closes the window, in the main thread
    TPreviewer(const TPreviewer&) = delete;
    TPreviewer& operator=(const TPreviewer&) = delete;

    // Shows the picture in the main thread (the caller waits); false after the user closed the window.
    bool Show(const TBitmap& bitmap, int frameNumber, int64_t pts);
    bool Closed() const { return m_closed; }

private:
    std::unique_ptr<TPreviewWindow> m_window;  // touched only in the main thread
    bool m_closed = false;
};

}  // namespace vantrel
