// TVideoPanel: the black panel a player draws into, through a native X11 child window.
#pragma once

#include <QFrame>

#include <cstdint>

namespace vantrel {

class TVideoPanel : public QFrame {
public:
    explicit TVideoPanel(const QSize& size, QWidget* parent = nullptr);

    // The X11 window the player binds to. Shown while a file is open in it; hidden, the panel
    // shows black.
    uintptr_t ScreenHandle();
    void ShowScreen(bool shown);
    QWidget* Screen() const { return m_screen; }

private:
    QWidget* m_screen;
};

}  // namespace vantrel
