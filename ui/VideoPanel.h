// TVideoPanel: the black panel a player's pictures are shown in, drawn by Qt on any platform.
#pragma once

#include "player/PictureSink.h"

#include <QFrame>
#include <QImage>

#include <atomic>
#include <functional>
#include <mutex>

namespace vantrel {

// The player draws each picture at the panel's size in physical pixels and hands it over from its
// own thread; the panel keeps the latest and paints it whenever Qt asks (expose, a dialog closing),
// so a paused picture never needs the player.
class TVideoPanel : public QFrame, public TPictureSink {
public:
    explicit TVideoPanel(const QSize& size, QWidget* parent = nullptr);

    // Called when the size to draw at has changed, so that the picture is drawn again for it.
    std::function<void()> OnDrawingSizeChanged;

    // The latest picture handed over, in physical pixels; null while the panel is black.
    QImage Picture() const;

    // TPictureSink, called on the player's thread.
    void DrawingSize(int& width, int& height) const override;
    void Present(const uint8_t* pixels, int width, int height, int stride) override;
    void Clear() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The update that ScheduleUpdate asked for, in the panel's thread.
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the widget's size and pixel ratio as the drawing size; true when that changed.
    bool StoreDrawingSize();
    void ScheduleUpdate();

    std::atomic<int> m_drawingWidth{0};
    std::atomic<int> m_drawingHeight{0};

    // --- Shared with the player's thread, protected by m_pictureMutex
    mutable std::mutex m_pictureMutex;
    QImage m_picture;
    bool m_updatePosted = false;
};

}  // namespace vantrel
