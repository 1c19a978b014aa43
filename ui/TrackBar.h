// TTrackBar: the player's track bar; a press puts the knob under the mouse and says so, and so
// does the release that follows.
#pragma once

#include <QSlider>

#include <functional>

namespace vantrel {

class TTrackBar : public QSlider {
public:
    explicit TTrackBar(QWidget* parent = nullptr);

    // Called after the knob has moved to the pressed point, and after the button's release.
    std::function<void()> OnPress;
    std::function<void()> OnRelease;
    // Between a press and its release: the knob is the user's.
    bool Held() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MoveKnobTo(const QPoint& point);

    bool m_pressed = false;
};

}  // namespace vantrel
