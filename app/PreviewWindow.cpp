/*
 * Shows the conversion engine's pictures in a small always-on-top Qt tool window. Show paints each
 * picture onto an RGB32 surface image, and paintEvent copies the damaged part of that surface to
 * the screen. The first non-null picture fixes the window's size, centres it and shows it. Once
 * the user closes the window, m_closed stays set and Show answers false so the engine can stop
 * sending. Dragging prefers the window manager's move and falls back to tracking the mouse.
 * InstallQtPreviewWindows registers the factory.
 */
#include "app/PreviewWindow.h"

#include "media/FFUtils.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace vantrel {

TQtPreviewWindow::TQtPreviewWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("previewWindow"));
    // paintEvent fills every pixel of its region, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TQtPreviewWindow::Show(const TBitmap& bitmap, int, int64_t pts)
{
    if (m_closed)
        return false;
    // The engine's pixels, wrapped without a copy; they are read only during this call.
    const QImage picture(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
    // A null picture arriving before the surface exists is skipped with true, so the caller keeps
    // sending.
    if (m_surface.isNull()) {
        if (picture.isNull())
            return true;
        m_surface = QImage(picture.size(), QImage::Format_RGB32);
        m_surface.fill(Qt::black);
        setFixedSize(picture.size());
        // Example: available area 1920x1080 at (0,0) has centre (959,539), and a 640x360 rect has
        // centre (319,179), so the window moves to (640,360).
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    setWindowTitle(QString::fromStdString(DurationText(pts)));
    {
        // Later pictures of another size go to the top-left corner; the window keeps its size.
        QPainter painter(&m_surface);
        painter.drawImage(QPoint(0, 0), picture);
    }
    update();
    return !m_closed;
}

void TQtPreviewWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_surface.isNull())
        painter.fillRect(event->rect(), Qt::black);
    else
        painter.drawImage(event->rect().topLeft(), m_surface, event->rect());
}

void TQtPreviewWindow::closeEvent(QCloseEvent* event)
{
    // Accepting hides the window but keeps the object; m_closed never resets.
    m_closed = true;
    event->accept();
}

void TQtPreviewWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window manager moves it when it can; otherwise the window follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The offset keeps the grip point under the pointer. Example: frame at (100,100) and click at
    // (130,115) give (30,15); a move to (200,200) places the frame at (170,185).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TQtPreviewWindow::mouseMoveEvent(QMouseEvent* event)
{
    // There is no release handler, so the drag ends on the first move seen without the left button
    // held.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
}

void InstallQtPreviewWindows()
{
    // Each call of the factory makes a new, not yet shown window.
    SetPreviewWindowFactory([]() -> std::unique_ptr<TPreviewWindow> { return std::make_unique<TQtPreviewWindow>(); });
}

}  // namespace vantrel
