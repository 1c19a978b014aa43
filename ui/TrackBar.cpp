/*
 * A horizontal slider that jumps to the clicked point and follows the mouse while the left button
 * is held. OnPress and OnRelease report the start and end of that drag. m_pressed is set by a left
 * press and cleared by its release, and it decides whether moves and releases are handled here or
 * left to QSlider.
 */
#include "ui/TrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vantrel {

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setFocusPolicy(Qt::NoFocus);
}

void TTrackBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    MoveKnobTo(event->position().toPoint());
    m_pressed = true;
    if (OnPress)
        OnPress();
    event->accept();
}

void TTrackBar::MoveKnobTo(const QPoint& point)
{
    // The knob goes to the point, measured along the groove.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int start = groove.left() + handle.width() / 2;
    // The span is at least 1 even when the groove is no wider than the handle. Example: a groove
    // at x 0, 200 wide, with a handle 20 wide, gives start 10 and span 180. A click at x 100 is
    // position 90, half the span, so 50 on a 0..100 range.
    const int span = std::max(1, groove.width() - handle.width());
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), point.x() - start, span));
}

void TTrackBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    MoveKnobTo(event->position().toPoint());  // dragged: the knob follows
    event->accept();
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    if (OnRelease)
        OnRelease();
}

}  // namespace vantrel
