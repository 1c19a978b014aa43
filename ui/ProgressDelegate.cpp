/*
 * Paints a list cell's display value as a style-drawn progress bar, with the percentage as its
 * text, over the cell's usual background.
 */
#include "ui/ProgressDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace vantrel {

void TProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    // Without a view widget the application style draws the cell and bar.
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell's own background first, so a selected row stays marked under the bar.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    // A value of 130 draws a full bar labelled 100%, and a value that does not convert to a number
    // gives 0.
    const int percent = std::clamp(index.data(Qt::DisplayRole).toInt(), 0, 100);
    QStyleOptionProgressBar bar;
    if (widget)
        bar.initFrom(widget);
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    // Only the enabled bit is carried over from the cell, so the bar is never drawn as selected or
    // hovered.
    bar.state = (option.state & QStyle::State_Enabled) | QStyle::State_Horizontal;
    bar.direction = option.direction;
    bar.fontMetrics = option.fontMetrics;
    bar.palette = option.palette;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    bar.text = QString::number(percent) + QLatin1Char('%');
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}

}  // namespace vantrel
