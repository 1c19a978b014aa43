// TPictureButton and TButtonStrip: image buttons that light up under the mouse, on a strip that
// puts them back to their normal pictures when the mouse moves over it.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace vantrel {

class TPictureButton : public QAbstractButton {
public:
    explicit TPictureButton(const QString& hint, QWidget* parent = nullptr);

    // The pair shown from now on (the sound button swaps pairs with the mute state); the
    // highlight stays as it is.
    void SetPictures(const QPixmap& normal, const QPixmap& highlighted);
    void SetHighlighted(bool highlighted);
    bool Highlighted() const { return m_highlighted; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_highlightedPicture;
    bool m_highlighted = false;
};

// The strip around the buttons; a mouse move over it (not over a button) shows every button's
// normal picture.
class TButtonStrip : public QWidget {
public:
    explicit TButtonStrip(QWidget* parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace vantrel
