/*
 * Draws the eight toolbar pictures, each on a 32x32 transparent canvas. ToolbarIcon makes the
 * canvas through DrawnPicture. Its switch hands the painter to one drawing function per kind, and
 * the finished pixmap becomes a single-size QIcon. Each drawing function sets its own pen and
 * brush before it draws, so none relies on what another function left behind.
 */
#include "ui/ToolbarIcons.h"

#include "ui/Drawing.h"

namespace vantrel {
namespace {

constexpr int kSize = 32;

// A document with a round sign: green with a plus, or red with a minus.
void DrawDocumentWithSign(QPainter& p, bool plus)
{
    p.setPen(QPen(QColor(0x55, 0x60, 0x70), 1.5));
    p.setBrush(QColor(0xf4, 0xf6, 0xfa));
    // The page covers x 5 to 22 and y 3 to 26. The sign's circle, covering x and y 15 to 30,
    // overlaps the page's lower right corner.
    p.drawRoundedRect(QRectF(5, 3, 17, 23), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? QColor(0x2e, 0x9d, 0x4a) : QColor(0xc8, 0x32, 0x32));
    p.drawEllipse(QRectF(15, 15, 15, 15));
    p.setBrush(Qt::white);
    // Both bars cross at the circle's centre, 22.5 on each axis. The vertical bar spans x 21 to 24
    // and the horizontal one spans y 21 to 24. Leaving out the vertical bar turns the plus into a
    // minus.
    if (plus)
        p.drawRect(QRectF(21, 18, 3, 9));
    p.drawRect(QRectF(18, 21, 9, 3));
}

void DrawClear(QPainter& p)
{
    // A broom.
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from the top right down towards the bristle head, which is drawn as a filled
    // quadrilateral.
    p.drawLine(QPointF(24, 3), QPointF(15, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0xa4, 0x41));
    p.drawPath(Polygon({{10, 16}, {20, 21}, {15, 30}, {3, 25}}));
}

void DrawConvert(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x8f, 0x3a));
    // A plain right-pointing triangle, 20 pixels deep and 24 high.
    p.drawPath(Polygon({{8, 4}, {28, 16}, {8, 28}}));
}

void DrawPause(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x5f, 0xb0));
    p.drawRoundedRect(QRectF(7, 5, 7, 22), 1.5, 1.5);
    p.drawRoundedRect(QRectF(18, 5, 7, 22), 1.5, 1.5);
}

void DrawStop(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x30, 0x30));
    // The square is inset 6 pixels on every side of the canvas.
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2.5, 2.5);
}

void DrawSkin(QPainter& p)
{
    // A painter's palette with four colours.
    p.setPen(QPen(QColor(0x7a, 0x5b, 0x3a), 1.2));
    p.setBrush(QColor(0xf0, 0xdc, 0xb4));
    p.drawEllipse(QRectF(3, 5, 26, 22));
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(0xd0, 0x30, 0x30), QColor(0x30, 0x70, 0xd0), QColor(0x30, 0xa0, 0x40),
                              QColor(0xe0, 0xb0, 0x20)};
    // Colours and places are paired by index, and each dot has a radius of 2.8.
    const QPointF places[] = {{9, 11}, {16, 9}, {23, 12}, {22, 19}};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(places[i], 2.8, 2.8);
    }
    p.setBrush(Qt::white);
    // The white circle is drawn last, on top of the board, as the thumb hole.
    p.drawEllipse(QPointF(11, 20), 3, 3);
}

void DrawHelp(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xc0));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font = p.font();
    font.setBold(true);
    // A pixel size rather than a point size lets the mark fill the 26-pixel circle whatever
    // resolution the pixmap reports.
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text uses the same rectangle as the circle, so the centred mark sits in the middle of
    // the disc.
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QIcon ToolbarIcon(TToolbarIcon kind)
{
    // kind is captured by value, and the painter callback runs inside DrawnPicture before the icon
    // is built.
    return QIcon(DrawnPicture(QSize(kSize, kSize), [kind](QPainter& painter) {
        switch (kind) {
        case TToolbarIcon::Add:
            DrawDocumentWithSign(painter, true);
            break;
        case TToolbarIcon::Remove:
            DrawDocumentWithSign(painter, false);
            break;
        case TToolbarIcon::Clear:
            DrawClear(painter);
            break;
        case TToolbarIcon::Convert:
            DrawConvert(painter);
            break;
        case TToolbarIcon::Pause:
            DrawPause(painter);
            break;
        case TToolbarIcon::Stop:
            DrawStop(painter);
            break;
        case TToolbarIcon::Skin:
            DrawSkin(painter);
            break;
        case TToolbarIcon::Help:
            DrawHelp(painter);
            break;
        }
    }));
}

}  // namespace vantrel
