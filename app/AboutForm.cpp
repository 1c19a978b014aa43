/*
 * Builds the about dialog from plain-text lines and two link labels, and opens those links through
 * TOutsideWorld rather than through Qt. Each link label carries its URL and caption as dynamic
 * properties. ColourLinks writes the label's text only when the dialog is shown, after
 * ApplySavedSkin has set the palette, so the link colour follows the current skin. OpenLink maps
 * an activated href back to the web site or the support mail by comparing it with WebSiteUrl and
 * SupportMailUrl.
 */
#include "app/AboutForm.h"

#include "app/Help.h"
#include "app/OutsideWorld.h"
#include "app/ProgramInfo.h"
#include "ui/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QLabel* Line(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps any markup-like characters in these texts from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A link that the box hands to the outside world instead of opening it itself.
QLabel* Link(const QUrl& url, const QString& caption, QWidget* parent)
{
    // The label starts empty; ColourLinks fills in its text every time the dialog is shown.
    auto* label = new QLabel(parent);
    label->setProperty("url", url);
    label->setProperty("caption", caption);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, which the constructor connects
    // to OpenLink.
    label->setOpenExternalLinks(false);
    return label;
}

}  // namespace

TForm4::TForm4(TOutsideWorld& world, TAppPlaces places, QWidget* parent)
    : QDialog(parent), m_world(world), m_places(std::move(places))
{
    setWindowTitle(UiText("关于软件"));
    auto* layout = new QVBoxLayout(this);

    auto* name = Line(QString::fromLatin1(ProgramTitle), this);
    QFont large = name->font();
    // The title is 1.8 times the label's default size, so a 10 pt font becomes 18 pt.
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    name->setFont(large);
    layout->addWidget(name);
    layout->addWidget(Line(UiText("版本 ") + QLatin1String(ProgramVersion), this));
    layout->addWidget(Line(UiText("视频音频批量转换软件,带预览播放器。"), this));
    auto* description = Line(UiText("支持AVCHD、MOD/TOD摄像机文件和常见视频音频格式,"
                                         "可转换为电脑、手机、平板、电视和播放器使用的92种格式。"),
                             this);
    // Wrapping lets the long description break across lines within the fixed 420-pixel width set
    // at the end.
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(Line(UiText("作者: Vantrel 开发组"), this));

    auto* site = Link(WebSiteUrl(), UiText("软件网站: ") + QLatin1String(WebSiteAddress), this);
    auto* mail = Link(SupportMailUrl(), UiText("作者联系信箱: ") + QLatin1String(SupportMailAddress), this);
    site->setObjectName(QStringLiteral("webSiteLink"));
    mail->setObjectName(QStringLiteral("mailLink"));
    connect(site, &QLabel::linkActivated, this, &TForm4::OpenLink);
    connect(mail, &QLabel::linkActivated, this, &TForm4::OpenLink);
    layout->addWidget(site);
    layout->addWidget(mail);
    layout->addSpacing(8);
    layout->addWidget(Line(UiText("本软件使用 FFmpeg、SDL 和 Qt 程序库。"), this));

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(UiText("确定"), this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedWidth(420);
}

void TForm4::showEvent(QShowEvent* event)
{
    // The skin goes first because ColourLinks reads the palette that the skin has just set.
    ApplySavedSkin(this, m_places);
    ColourLinks();
    QDialog::showEvent(event);
}

void TForm4::ColourLinks()
{
    // Rich text takes its link colour from the application, not from the skin: the links are
    // drawn in the label's own text colour instead, so they can be read on every skin.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Plain lines have no "url" property, so they yield an empty QUrl and are skipped.
        const QUrl url = label->property("url").toUrl();
        if (url.isEmpty())
            continue;
        // Polishing first makes the palette reflect the style sheet before its WindowText colour
        // is read.
        label->ensurePolished();
        // The URL is fully encoded and the caption is HTML-escaped, so neither can break the
        // anchor markup.
        label->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                           .arg(url.toString(QUrl::FullyEncoded),
                                label->palette().color(QPalette::WindowText).name(),
                                label->property("caption").toString().toHtmlEscaped()));
    }
}

void TForm4::OpenLink(const QString& link)
{
    const QUrl url(link);
    // An href that matches neither address is ignored.
    if (url == WebSiteUrl())
        OpenWebSite(m_world, this);
    else if (url == SupportMailUrl())
        WriteSupportMail(m_world, this);
}

}  // namespace vantrel
