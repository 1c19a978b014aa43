// TTwinButton: a button that stays in place when unavailable, shown as an inert twin of the same
// caption.
#pragma once

#include <QWidget>

class QPushButton;
class QStackedLayout;

namespace vantrel {

// The live button is shown while the action is available; otherwise its twin, which looks
// disabled and reacts to nothing, takes its place. Connect to Live()->clicked.
class TTwinButton : public QWidget {
public:
    explicit TTwinButton(const QString& caption, QWidget* parent = nullptr);

    void SetAvailable(bool available);
    bool Available() const;

    QPushButton* Live() const { return m_live; }
    QPushButton* Inert() const { return m_inert; }

private:
    QStackedLayout* m_stack;
    QPushButton* m_live;
    QPushButton* m_inert;
};

}  // namespace vantrel
