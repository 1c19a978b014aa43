/*
 * Reports the end of a run as a desktop notification sent with Notify on the session bus, carrying
 * an open-folder button. The server's reply gives the notification id, stored in m_shown. A later
 * ActionInvoked signal for that id with the open-folder or default action calls the openFolder
 * callback. A missing bus or an error reply is logged only once, through m_saidMissing.
 */
#include "app/RunNotifier.h"

#include "app/DBusCall.h"
#include "ui/UiText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vantrel {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenFolder = QStringLiteral("open-folder");
constexpr int kAnswerMs = 5000;  // a server that takes longer counts as missing

}  // namespace

QString RunCountsText(const TRunCounts& counts)
{
    // Example: Done 5 and Failed 0 use the short form; Failed 2 adds the failure count.
    if (counts.Failed == 0)
        return UiText("%1 个文件转换完成").arg(counts.Done);
    return UiText("%1 个文件转换完成，%2 个失败").arg(counts.Done).arg(counts.Failed);
}

TRunNotifier::TRunNotifier(QDBusConnection bus, Log log, std::function<void()> openFolder)
    : m_bus(std::move(bus)), m_log(std::move(log)), m_openFolder(std::move(openFolder))
{
    // Matched on any sender: naming the service would make Qt look its owner up first.
    if (m_bus.isConnected())
        m_bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(ActionInvoked(uint, QString)));
}

void TRunNotifier::RunEnded(const TRunCounts& counts)
{
    if (!m_bus.isConnected()) {
        if (!std::exchange(m_saidMissing, true))
            m_log(UiText("***无法显示桌面通知: ") + QStringLiteral("no session bus"));
        return;
    }
    QDBusPendingCallWatcher* call =
        SendWithoutWaiting(m_bus, {kService, kPath, kInterface}, QStringLiteral("Notify"),
                           {QStringLiteral("Vantrel"), uint(0), QStringLiteral("vantrel"), QStringLiteral("Vantrel"),
                            RunCountsText(counts), QStringList{kOpenFolder, UiText("打开输出文件夹")}, QVariantMap(),
                            int(-1)},
                           kAnswerMs)
            .release();
    call->setParent(this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &TRunNotifier::Answered);
}

void TRunNotifier::Answered(QDBusPendingCallWatcher* call)
{
    const QDBusPendingReply<uint> reply = *call;
    call->deleteLater();
    if (reply.isError()) {
        if (!std::exchange(m_saidMissing, true))
            m_log(UiText("***无法显示桌面通知: ") + reply.error().message());
        return;
    }
    // Each reply overwrites the id, so only the latest notification's button opens the folder.
    m_shown = reply.value();
}

void TRunNotifier::ActionInvoked(uint id, const QString& action)
{
    // An id of 0 is refused outright. "default" is the action a server sends when the notification
    // body itself is clicked.
    if (id != 0 && id == m_shown && (action == kOpenFolder || action == QStringLiteral("default")))
        m_openFolder();
}

}  // namespace vantrel
