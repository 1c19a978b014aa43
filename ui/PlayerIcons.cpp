/*
 * Draws the player's button pictures on a 28x24 transparent canvas. PlayerIcon sets up the canvas
 * through DrawnPicture and may paint a lit rounded background first. Then Draw paints the chosen
 * shape in the ink colour, which is blue when highlighted and grey otherwise. Every coordinate
 * below is in pixels of that canvas.
 */
#include "ui/PlayerIcons.h"

#include "ui/Drawing.h"

namespace vantrel {
namespace {

constexpr QSize kSize(28, 24);

void DrawSpeaker(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The speaker shared by Sound and Muted is a box from x 5 to 9 that widens into a cone
    // reaching x 14.
    p.drawPath(Polygon({{5, 9}, {9, 9}, {14, 4}, {14, 20}, {9, 15}, {5, 15}}));
}

void Draw(QPainter& p, TPlayerIcon kind, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (kind) {
    case TPlayerIcon::Play:
        p.drawPath(Polygon({{10, 5}, {20, 12}, {10, 19}}));
        break;
    case TPlayerIcon::Pause:
        p.drawRect(QRectF(9, 6, 4, 12));
        p.drawRect(QRectF(15, 6, 4, 12));
        break;
    case TPlayerIcon::Stop:
        p.drawRect(QRectF(9, 7, 10, 10));
        break;
    case TPlayerIcon::Sound:
        DrawSpeaker(p, ink);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. Each arc starts 50 degrees below the rightward
        // direction and spans 100 degrees, so the waves open to the right.
        p.drawArc(QRectF(12, 7, 6, 10), -50 * 16, 100 * 16);
        p.drawArc(QRectF(11, 4, 11, 16), -50 * 16, 100 * 16);
        break;
    case TPlayerIcon::Muted:
        DrawSpeaker(p, ink);
        // The cross keeps its own red whatever the ink, so the muted picture looks the same lit or
        // not.
        p.setPen(QPen(QColor(0xd0, 0x30, 0x30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 9), QPointF(23, 15));
        p.drawLine(QPointF(23, 9), QPointF(17, 15));
        break;
    case TPlayerIcon::Snapshot:
        // A camera.
        p.drawRoundedRect(QRectF(5, 8, 18, 11), 2, 2);
        p.drawRect(QRectF(10, 5, 7, 4));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(14, 13.5), 3.6, 3.6);
        // The brush returns to the ink for the smaller circle, which leaves a white ring around
        // it.
        p.setBrush(ink);
        p.drawEllipse(QPointF(14, 13.5), 2, 2);
        break;
    case TPlayerIcon::SnapshotSettings:
        // A folder with a small arrow for the menu.
        p.drawPath(Polygon({{4, 7}, {10, 7}, {12, 9}, {19, 9}, {19, 18}, {4, 18}}));
        p.drawPath(Polygon({{20, 12}, {26, 12}, {23, 16}}));
        break;
    }
}

}  // namespace

QPixmap PlayerIcon(TPlayerIcon kind, bool highlighted)
{
    return DrawnPicture(kSize, [&](QPainter& painter) {
        if (highlighted) {
            painter.setPen(QPen(QColor(0x3a, 0x7b, 0xd5), 1));
            painter.setBrush(QColor(0xd6, 0xe8, 0xfc));
            // The half-pixel offset puts the 1-pixel pen on whole pixels, and the width minus 1
            // keeps the border inside the canvas.
            painter.drawRoundedRect(QRectF(0.5, 0.5, kSize.width() - 1, kSize.height() - 1), 4, 4);
        }
        Draw(painter, kind, highlighted ? QColor(0x1d, 0x5f, 0xb8) : QColor(0x44, 0x4c, 0x58));
    });
}

}  // namespace vantrel
