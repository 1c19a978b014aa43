/*
 * Builds the help, web site and support mail URLs and opens them through TOutsideWorld, which also
 * shows any failure as a warning box. OpenHelp first checks that the guide file exists, so a
 * missing guide gets its own message instead of a failed open.
 */
#include "app/Help.h"

#include "app/OutsideWorld.h"
#include "app/ProgramInfo.h"
#include "ui/UiText.h"

#include <QFileInfo>

namespace vantrel {
bool OpenOrReport(TOutsideWorld& world, const QUrl& url, const QString& what, QWidget* parent)
{
    if (world.OpenUrl(url))
        return true;
    // A local file is reported by its path, anything else by its display form.
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    world.ShowMessage(parent, UiText("无法打开") + what + QStringLiteral(": ") + address, UiText("提示"),
                      TOutsideWorld::Icon::Warning);
    return false;
}

QUrl HelpFileUrl(const TAppPlaces& places)
{
    return QUrl::fromLocalFile(QString::fromStdString(places.ProgramFolder + "/help/index.html"));
}

QUrl WebSiteUrl() { return QUrl(QString::fromLatin1(WebSiteAddress)); }

QUrl SupportMailUrl() { return QUrl(QStringLiteral("mailto:") + QLatin1String(SupportMailAddress)); }

void OpenHelp(TOutsideWorld& world, const TAppPlaces& places, QWidget* parent)
{
    const QUrl help = HelpFileUrl(places);
    // Only a regular file counts; a folder of that name is reported as missing.
    if (!QFileInfo(help.toLocalFile()).isFile()) {
        world.ShowMessage(parent, UiText("找不到帮助文件: ") + help.toLocalFile(), UiText("提示"),
                          TOutsideWorld::Icon::Warning);
        return;
    }
    OpenOrReport(world, help, UiText("帮助文件"), parent);
}

void OpenWebSite(TOutsideWorld& world, QWidget* parent)
{
    OpenOrReport(world, WebSiteUrl(), UiText("软件网站"), parent);
}

void WriteSupportMail(TOutsideWorld& world, QWidget* parent)
{
    OpenOrReport(world, SupportMailUrl(), UiText("邮件程序"), parent);
}

}  // namespace vantrel
