/*
 * Image buttons show their highlighted picture once the mouse moves over them, and a strip turns
 * every button back to normal. Mouse tracking on both delivers moves without a pressed button. A
 * button accepts its own moves, so the strip only sees moves over its empty area.
 */
#include "ui/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace vantrel {

TPictureButton::TPictureButton(const QString& hint, QWidget* parent) : QAbstractButton(parent)
{
    setToolTip(hint);
    setAccessibleName(hint);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // reached with Tab, pressed with Space
}

void TPictureButton::SetPictures(const QPixmap& normal, const QPixmap& highlighted)
{
    m_normal = normal;
    m_highlightedPicture = highlighted;
    updateGeometry();
    update();
}

void TPictureButton::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QSize TPictureButton::sizeHint() const
{
    // The hint is 24x24 until pictures are set, then the normal picture's size in
    // device-independent pixels.
    return m_normal.isNull() ? QSize(24, 24) : m_normal.deviceIndependentSize().toSize();
}

void TPictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = m_highlighted ? m_highlightedPicture : m_normal;
    const QSize size = picture.deviceIndependentSize().toSize();
    // The picture is centred; one larger than the widget gets negative offsets and is cropped
    // evenly on both sides.
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), picture);
    if (isDown() || isChecked())
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TPictureButton::mouseMoveEvent(QMouseEvent* event)
{
    SetHighlighted(true);
    QAbstractButton::mouseMoveEvent(event);
    // Kept here: passed on, the strip under the button would put the normal picture back.
    event->accept();
}

TButtonStrip::TButtonStrip(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void TButtonStrip::mouseMoveEvent(QMouseEvent* event)
{
    // findChildren searches recursively, so buttons nested deeper inside the strip are cleared
    // too.
    for (TPictureButton* button : findChildren<TPictureButton*>())
        button->SetHighlighted(false);
    QWidget::mouseMoveEvent(event);
}

}  // namespace vantrel
