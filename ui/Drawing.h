// Pictures the program draws itself: a transparent, antialiased canvas, and closed polygons.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <initializer_list>

namespace vantrel {

// A transparent picture of `size`, drawn by `draw` with antialiasing.
QPixmap DrawnPicture(QSize size, const std::function<void(QPainter&)>& draw);

// The closed polygon through `corners`, in order.
QPainterPath Polygon(std::initializer_list<QPointF> corners);

}  // namespace vantrel
