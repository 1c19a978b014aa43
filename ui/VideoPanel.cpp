#include "ui/VideoPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstring>

namespace vantrel {

TVideoPanel::TVideoPanel(const QSize& size, QWidget* parent) : QFrame(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    StoreDrawingSize();
}

bool TVideoPanel::StoreDrawingSize()
{
    const double ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::lround(this->width() * ratio));
    const int height = static_cast<int>(std::lround(this->height() * ratio));
    const bool changed = width != m_drawingWidth || height != m_drawingHeight;
    m_drawingWidth = width;
    m_drawingHeight = height;
    return changed;
}

void TVideoPanel::DrawingSize(int& width, int& height) const
{
    width = m_drawingWidth;
    height = m_drawingHeight;
}

QImage TVideoPanel::Picture() const
{
    std::lock_guard lock(m_pictureMutex);
    return m_picture;
}

void TVideoPanel::Present(const uint8_t* pixels, int width, int height, int stride)
{
    std::lock_guard lock(m_pictureMutex);
    if (m_picture.width() != width || m_picture.height() != height)
        m_picture = QImage(width, height, QImage::Format_RGB32);
    // Rows copied into the kept picture: no allocation while its size stays (unless a paint
    // holds the previous one right now).
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(m_picture.scanLine(y), pixels + static_cast<ptrdiff_t>(y) * stride, rowBytes);
    ScheduleUpdate();
}

void TVideoPanel::Clear()
{
    std::lock_guard lock(m_pictureMutex);
    m_picture = QImage();
    ScheduleUpdate();
}

void TVideoPanel::ScheduleUpdate()
{
    // Called with m_pictureMutex held. One update on its way is enough; it paints the latest.
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    // A bare event to the panel's own thread (dropped if the panel is gone by then): what it
    // stands for is in m_updatePosted, under our lock, so a thread checker sees the handover.
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void TVideoPanel::customEvent(QEvent*)
{
    {
        std::lock_guard lock(m_pictureMutex);
        m_updatePosted = false;
    }
    update();
}

void TVideoPanel::paintEvent(QPaintEvent*)
{
    if (StoreDrawingSize() && OnDrawingSizeChanged)
        OnDrawingSizeChanged();  // moved to a screen of another pixel ratio
    QImage picture = Picture();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture.isNull())
        return;
    // Drawn 1:1 in physical pixels; a picture of an older size is stretched until the next one.
    picture.setDevicePixelRatio(devicePixelRatioF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture);
}

void TVideoPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (StoreDrawingSize() && OnDrawingSizeChanged)
        OnDrawingSizeChanged();
}

}  // namespace vantrel
