#include "ui/SkinPalettes.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <array>

namespace vantrel {
namespace {

// The few colours a look is made of; the rest of the palette follows from them.
struct PaletteColours {
    std::string_view Name;
    QRgb Window;
    QRgb Text;
    QRgb Base;
    QRgb Button;
    QRgb Highlight;
    QRgb HighlightedText;
};

constexpr std::array<PaletteColours, 5> Palettes{{
    {"MacOS", 0xdcdce0, 0x1d1d1f, 0xffffff, 0xf6f6f8, 0x3875d7, 0xffffff},
    {"WinXP", 0xece9d8, 0x000000, 0xffffff, 0xf4f2e8, 0x316ac5, 0xffffff},
    {"Protein", 0xbfc5cc, 0x18202c, 0xf4f6fa, 0xdde2ea, 0x5a6f96, 0xffffff},
    {"DeepBlue", 0x1f3a5f, 0xe8eef6, 0x2a4a74, 0x2f5687, 0x6fa8ff, 0x0b1a2e},
    {"BlueGlass", 0xbcd8f2, 0x0e2a47, 0xf2f8fe, 0xd3e6f8, 0x2f7bd3, 0xffffff},
}};

QPalette MakePalette(const PaletteColours& c)
{
    const QColor window(c.Window), text(c.Text), base(c.Base), button(c.Button);
    QPalette palette(button, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, base.lightness() > 128 ? base.darker(106) : base.lighter(115));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(c.Text).lighter(150));
    palette.setColor(QPalette::Highlight, QColor(c.Highlight));
    palette.setColor(QPalette::HighlightedText, QColor(c.HighlightedText));
    palette.setColor(QPalette::Link, QColor(c.Highlight));
    palette.setColor(QPalette::LinkVisited, QColor(c.Highlight).darker(130));
    // Disabled texts lean halfway towards the background they sit on.
    const auto between = [](const QColor& a, const QColor& b) {
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
    };
    palette.setColor(QPalette::Disabled, QPalette::WindowText, between(text, window));
    palette.setColor(QPalette::Disabled, QPalette::Text, between(text, base));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, between(text, button));
    return palette;
}

}  // namespace

bool BuiltInPalette(std::string_view name, QPalette& palette)
{
    for (const PaletteColours& colours : Palettes) {
        if (colours.Name == name) {
            palette = MakePalette(colours);
            return true;
        }
    }
    return false;
}

namespace {

// Fusion frames a check box a shade darker than the window, which vanishes on the dark looks
// (DeepBlue): the frame is drawn again in the text colour, so every box shows on its window.
class TSkinFusionStyle : public QProxyStyle {
public:
    TSkinFusionStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || !(option->state & State_Enabled))
            return;
        QColor frame = option->palette.color(QPalette::Text);
        frame.setAlpha(170);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

}  // namespace

QStyle* SkinFusionStyle()
{
    // The application object owns it, so it goes with the application it was made for.
    static QPointer<QStyle> style;
    if (!style) {
        style = new TSkinFusionStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace vantrel
