// TProgressDelegate: paints a list cell as a progress bar with its percentage.
#pragma once

#include <QStyledItemDelegate>

namespace vantrel {

// The cell's display value is the percentage (0..100; values outside are shown clamped).
class TProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace vantrel
