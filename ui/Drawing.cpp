/*
 * Two drawing helpers: DrawnPicture clears a pixmap to transparent, lets the callback paint it
 * antialiased, and ends the painter before returning the picture; Polygon joins the corners into
 * one closed path.
 */
#include "ui/Drawing.h"

namespace vantrel {

QPixmap DrawnPicture(QSize size, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return picture;
}

QPainterPath Polygon(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    for (const QPointF& corner : corners) {
        if (path.elementCount() == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    // The first corner starts the subpath and each later one adds an edge; closing adds the last
    // edge back to the first corner.
    path.closeSubpath();
    return path;
}

}  // namespace vantrel
