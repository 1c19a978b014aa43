#include "ui/VideoPanel.h"

namespace vantrel {
namespace {

// A widget Qt never paints: the player's renderer owns its pixels.
class TNativeScreen : public QWidget {
public:
    explicit TNativeScreen(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("videoScreen"));
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

TVideoPanel::TVideoPanel(const QSize& size, QWidget* parent) : QFrame(parent), m_screen(new TNativeScreen(this))
{
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_screen->setGeometry(0, 0, size.width(), size.height());
    m_screen->hide();
}

uintptr_t TVideoPanel::ScreenHandle()
{
    return static_cast<uintptr_t>(m_screen->winId());
}

void TVideoPanel::ShowScreen(bool shown)
{
    m_screen->setVisible(shown);
}

}  // namespace vantrel
