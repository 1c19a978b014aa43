/*
 * Shows pictures in a window made by the process-wide factory, doing all window work in the main
 * thread through SyncCall while the caller waits.
 */
#include "media/Previewer.h"

#include "base/MainThread.h"

#include <mutex>

namespace vantrel {
namespace {

struct FactoryHolder {
    std::mutex mutex;  // protects factory
    TPreviewWindowFactory factory;
};

FactoryHolder& Holder()
{
    static FactoryHolder holder;
    return holder;
}

}  // namespace

void SetPreviewWindowFactory(TPreviewWindowFactory factory)
{
    std::lock_guard lock(Holder().mutex);
    Holder().factory = std::move(factory);
}

TPreviewer::~TPreviewer()
{
    if (m_window)
        SyncCall([this] { m_window.reset(); });
}

bool TPreviewer::Show(const TBitmap& bitmap, int frameNumber, int64_t pts)
{
    if (m_closed)
        return false;
    SyncCall([&] {
        if (!m_window) {
            TPreviewWindowFactory factory;
            {
                std::lock_guard lock(Holder().mutex);
                // The factory is copied under the lock and called after it is released, so making
                // a window does not hold the lock; with no factory or a null window the picture is
                // dropped and creation is tried again on the next Show.
                factory = Holder().factory;
            }
            if (factory)
                m_window = factory();
        }
        if (m_window && !m_window->Show(bitmap, frameNumber, pts))
            m_closed = true;
    });
    return !m_closed;
}

}  // namespace vantrel
