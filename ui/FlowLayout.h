// TFlowLayout: controls side by side that wrap onto further rows when the width runs out, so that a
// row of buttons or choices never decides how narrow a window can be.
#pragma once

#include <QLayout>

#include <vector>

namespace vantrel {

class TFlowLayout : public QLayout {
public:
    // `horizontalGap` between the controls of a row, `verticalGap` between rows.
    explicit TFlowLayout(int horizontalGap = 6, int verticalGap = 4);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as the widest control, one row high: the layout around asks heightForWidth.
    QSize minimumSize() const override;
    // Everything on one row.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the controls in `rect` (only measures when `place` is false); the height used.
    int Arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> m_items;
    int m_horizontalGap;
    int m_verticalGap;
};

}  // namespace vantrel
