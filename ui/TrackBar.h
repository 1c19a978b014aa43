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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace vantrel
