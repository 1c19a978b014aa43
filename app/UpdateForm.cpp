/*
 * Builds the online update dialog and runs its check. Check reads the update address from the
 * settings file and starts a TUpdateDownload. Downloaded saves the answer as the update file, and
 * CompareVersions reads that file as INI and compares its version/new entry with ProgramVersion.
 * When the two differ, version/links1 is kept as the download link and the download button is
 * enabled. The button hands the link to TOutsideWorld only if it is an http or https address with
 * a host. Showing the dialog resets its widgets, and hiding it cancels a running check.
 */
#include "app/UpdateForm.h"

#include "app/OutsideWorld.h"
#include "app/ProgramInfo.h"
#include "media/FFmpegLogger.h"
#include "profiles/IniFile.h"
#include "profiles/SettingsFile.h"
#include "ui/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QString Idle() { return UiText("状态信息:"); }
QString Connecting() { return UiText("正在连接软件网站...."); }
QString ConnectingLine() { return UiText("正在连接软件网站,请您耐心等待...."); }
QString ConnectFailed() { return UiText("连接失败!可能网络忙或没连接到网络..."); }
QString NoNewVersion() { return UiText("没有检测到新版本,现在使用的为最新版本!"); }
QString NewVersionFound() { return UiText("检测到新版本,点击开始下载按钮下载新版本!"); }

QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    // Plain text format, so label texts are never interpreted as rich text.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Writes the downloaded file whole or not at all.
bool SaveFile(const std::string& path, const QByteArray& contents)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // or short write leaves the previous update file untouched.
    QSaveFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

}  // namespace

TForm6::TForm6(TOutsideWorld& world, TAppPlaces places, QWidget* parent)
    : QDialog(parent), m_world(world), m_places(std::move(places))
{
    setWindowTitle(UiText("网上升级"));
    auto* layout = new QVBoxLayout(this);
    auto* steps = PlainLabel(UiText("软件更新步骤:"), this);
    QFont bold = steps->font();
    bold.setBold(true);
    steps->setFont(bold);
    layout->addWidget(steps);
    for (const QString& step : {UiText("1.请确认您已经连接到网上,如果您设置了防火墙,必须允许程序通过."),
                                UiText("2.检测软件是否有新版本,如果有点击下载按钮."),
                                UiText("3.软件更新可能需要30秒--几分钟,这期间请您耐心等待...")})
        layout->addWidget(PlainLabel(step, this));

    m_status = PlainLabel(Idle(), this);
    layout->addSpacing(6);
    layout->addWidget(m_status);
    m_messages = new QPlainTextEdit(this);
    m_messages->setReadOnly(true);
    // Room for six lines of text plus a margin for the frame.
    m_messages->setFixedHeight(m_messages->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(m_messages);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_check = new QPushButton(UiText("检测升级"), this);
    m_startDownload = new QPushButton(UiText("开始下载"), this);
    m_back = new QPushButton(UiText("返回"), this);
    buttons->addStretch();
    buttons->addWidget(m_check);
    buttons->addWidget(m_startDownload);
    buttons->addWidget(m_back);
    layout->addLayout(buttons);

    connect(m_check, &QPushButton::clicked, this, &TForm6::Check);
    connect(m_startDownload, &QPushButton::clicked, this, &TForm6::OpenDownloadLink);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_download, &TUpdateDownload::Finished, this, &TForm6::Downloaded);
    setMinimumWidth(460);
}

void TForm6::showEvent(QShowEvent* event)
{
    // Applied on each show, so a skin changed while the dialog was hidden takes effect.
    ApplySavedSkin(this, m_places);
    m_messages->clear();
    m_status->setText(Idle());
    // Each showing starts with nothing to offer: only a check in this showing that finds a new
    // version enables the button, although m_downloadLink itself is kept.
    m_startDownload->setEnabled(false);
    m_check->setEnabled(true);
    m_progress->setValue(0);
    QDialog::showEvent(event);
}

void TForm6::hideEvent(QHideEvent* event)
{
    // Cancel emits no Finished, so the check button is enabled again only by the next showEvent.
    m_download.Cancel();
    QDialog::hideEvent(event);
}

void TForm6::ShowLines(const QStringList& lines)
{
    m_messages->clear();
    for (const QString& line : lines)
        m_messages->appendPlainText(line);
}

void TForm6::Check()
{
    m_progress->setValue(0);
    m_status->setText(Connecting());
    ShowLines({ConnectingLine()});
    // The bar only marks stages: 20 while waiting and 100 once the answer has been read; a failure
    // leaves it at 20.
    m_progress->setValue(20);
    // The button follows the latest check; one check runs at a time.
    m_startDownload->setEnabled(false);
    m_check->setEnabled(false);
    // The settings file is read again on each check, so a changed address is used without
    // reopening the dialog.
    const std::string address = TSettingsFile(m_places.SettingsFile).UpdateAddress();
    // StrictMode makes a malformed address invalid, and Start turns that into a queued failure
    // instead of a request.
    m_download.Start(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

void TForm6::Downloaded(bool ok, const QByteArray& contents, const QString& failure)
{
    // Enabled again after success and failure alike; after a failure the download button stays
    // disabled.
    m_check->setEnabled(true);
    if (!ok) {
        ShowFailure(failure);
        return;
    }
    // The answer goes to disk first because CompareVersions reads it back from the update file as
    // INI.
    if (!SaveFile(m_places.UpdateFile(), contents)) {
        ShowFailure(QString::fromStdString("Unable to write to " + m_places.UpdateFile()));
        return;
    }
    CompareVersions();
}

void TForm6::ShowFailure(const QString& reason)
{
    // The detailed reason goes only to the log; the dialog shows the general connection-failure
    // text.
    FFLogger().LogMessage(nullptr, llWarning, "Update check failed: " + reason.toStdString());
    m_status->setText(ConnectFailed());
    ShowLines({ConnectFailed()});
}

void TForm6::CompareVersions()
{
    const TIniFile update(m_places.UpdateFile());
    const std::string newVersion = update.ReadString("version", "new", "");
    // Any difference, older or newer, counts as a new version; a file without version/new gives an
    // empty string, which differs as well.
    if (newVersion == ProgramVersion) {
        m_status->setText(NoNewVersion());
        ShowLines({NoNewVersion()});
        m_progress->setValue(100);
        return;
    }
    // An empty links1 is kept as it is; OpenDownloadLink then refuses it as not a web address.
    m_downloadLink = update.ReadString("version", "links1", "");
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    m_status->setText(NewVersionFound());
    ShowLines({UiText("检测到新版本!"),
               UiText("当前版本: ") + QLatin1String(ProgramVersion),
               UiText("新版本: ") + text(newVersion),
               UiText("发布日期: ") + text(update.ReadString("version", "date", "")),
               UiText("文件大小: ") + text(update.ReadString("version", "size", ""))});
    m_progress->setValue(100);
    m_startDownload->setEnabled(true);
}

void TForm6::OpenDownloadLink()
{
    m_messages->clear();
    // The link comes from the server: only a well-formed web address is handed on, and only to
    // the desktop's URL handler, never to a shell.
    const QUrl link(QString::fromStdString(m_downloadLink), QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    // The host must be non-empty, so an address with an http scheme but no server is refused as
    // well.
    const bool webAddress = link.isValid() && !link.host().isEmpty() &&
                            (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!webAddress) {
        m_world.ShowMessage(this, UiText("下载地址不是有效的http或https网址,已拒绝打开."),
                            UiText("提示"), TOutsideWorld::Icon::Warning);
        return;
    }
    // When OpenUrl returns false, a separate warning points to the browser settings.
    if (!m_world.OpenUrl(link))
        m_world.ShowMessage(this, UiText("无法打开下载地址,请检查系统的网页浏览器设置."), UiText("提示"),
                            TOutsideWorld::Icon::Warning);
}

}  // namespace vantrel
