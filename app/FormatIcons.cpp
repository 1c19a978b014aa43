/*
 * Paints a format's icon: a rounded 60-pixel tile in its catalogue page's colour, a row of white
 * marks along the top, and a short name below. FormatIcon hands DrawTile to DrawnPicture, which
 * supplies the painter. DrawTile looks the format up in the format table for the mark and the
 * text, and in the catalogue pages for the colour.
 */
#include "app/FormatIcons.h"

#include "profiles/Catalogue.h"
#include "profiles/FormatTable.h"
#include "ui/Drawing.h"

#include <QFont>

namespace vantrel {
namespace {

constexpr int kSize = 60;

QColor PageColour(int formatType)
{
    // In tab order: camcorder and common formats, devices, more computer formats, audio.
    static const QColor colours[CataloguePageCount] = {QColor(0x1f, 0x6f, 0xb5), QColor(0x2e, 0x8b, 0x57),
                                                       QColor(0x8a, 0x4f, 0xb0), QColor(0xc0, 0x6a, 0x12)};
    const auto pages = CataloguePages();
    // The first page that holds the format gives the colour; a format on no page is dark grey.
    for (int page = 0; page < CataloguePageCount; ++page)
        if (pages[page].Holds(formatType))
            return colours[page];
    return Qt::darkGray;
}

QString TileText(int formatType)
{
    const TFormatRow* row = FindFormatRow(formatType);
    // An unknown format shows "?".
    if (!row)
        return QStringLiteral("?");
    const std::string_view disc = DiscTargetOf(row->Special);
    if (!disc.empty())
        return QString::fromLatin1(disc.data(), static_cast<int>(disc.size())).toUpper();
    QString extension = QString::fromLatin1(row->FileExtension.data(), static_cast<int>(row->FileExtension.size()));
    // mid(1) drops the extension's leading dot: ".mp4" gives "MP4".
    return extension.mid(1).toUpper();
}

void DrawTile(QPainter& painter, int formatType)
{
    QPainterPath tile;
    // Inset by 2 pixels so that the outline drawn along the same path stays inside the picture.
    tile.addRoundedRect(QRectF(2, 2, kSize - 4, kSize - 4), 9, 9);
    const QColor colour = PageColour(formatType);
    painter.fillPath(tile, colour);
    painter.setPen(colour.darker(140));
    painter.drawPath(tile);
    // A strip of film holes along the top for video, a wave along it for audio-only formats.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    const TFormatRow* row = FindFormatRow(formatType);
    if (row && row->Special == SpecialMark::AudioOnly) {
        for (int i = 0; i < 6; ++i) {
            // Heights cycle through 4, 7 and 10, and each bar's top is 16 minus its height, so
            // every bar stands on y = 16.
            const int height = 4 + (i % 3) * 3;
            painter.drawRect(QRectF(12 + i * 6, 16 - height, 4, height));
        }
    } else {
        for (int i = 0; i < 6; ++i)
            painter.drawRect(QRectF(9 + i * 7.5, 7, 4, 4));
    }
    QFont font = painter.font();
    font.setBold(true);
    const QString text = TileText(formatType);
    // Names longer than three letters get the smaller size so they fit the 60-pixel width.
    font.setPixelSize(text.size() > 3 ? 13 : 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 16, kSize, kSize - 18), Qt::AlignCenter, text);
}

}  // namespace

QIcon FormatIcon(int formatType)
{
    return QIcon(DrawnPicture(QSize(kSize, kSize), [formatType](QPainter& painter) { DrawTile(painter, formatType); }));
}

}  // namespace vantrel
