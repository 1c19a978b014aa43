// TQtPreviewWindow: the Qt tool window that shows a running task's pictures, and the factory the
// program installs for the conversion component.
#pragma once

#include "media/Previewer.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace vantrel {

// Always on top, a tool-window border with only the close button, centred on the screen, its
// client area the size of the first picture; dragging anywhere inside moves it. Closing it
// answers every later Show with false.
class TQtPreviewWindow : public QWidget, public TPreviewWindow {
public:
    TQtPreviewWindow();

    bool Show(const TBitmap& bitmap, int frameNumber, int64_t pts) override;
    bool Closed() const { return m_closed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The window's surface: every picture is drawn onto it at (0, 0); paint events copy it.
    QImage m_surface;
    bool m_closed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Installs TQtPreviewWindow as the preview-window factory of the process.
void InstallQtPreviewWindows();

}  // namespace vantrel
