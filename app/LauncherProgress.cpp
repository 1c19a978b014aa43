/*
 * Shows a run's progress on a dock entry by sending Unity LauncherEntry Update signals on the
 * given bus. Start sizes the per-job fraction and converting vectors; JobProgress and JobEnded
 * update one job and send; Finish empties both vectors and sends a hidden state. Each signal
 * carries the mean fraction over all jobs and the number of jobs currently flagged as converting.
 */
#include "app/LauncherProgress.h"

#include "ui/UiText.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <numeric>

namespace vantrel {
namespace {

constexpr qint64 kSendEveryMs = 250;  // progress is sent at most this often; count changes at once

}  // namespace

TLauncherProgress::TLauncherProgress(QDBusConnection bus, QString desktopId, Log log)
    : m_bus(std::move(bus)), m_appUri(QStringLiteral("application://") + desktopId), m_log(std::move(log))
{
}

void TLauncherProgress::Start(int jobs)
{
    // A negative job count is treated as zero.
    m_fractions.assign(std::max(0, jobs), 0.0);
    m_converting.assign(std::max(0, jobs), 0);
    // Send overwrites this with the current count when the bus is connected; without a bus it
    // stays -1.
    m_sentCount = -1;
    Send(true);
}

void TLauncherProgress::JobProgress(int job, double fraction)
{
    if (job < 0 || job >= static_cast<int>(m_fractions.size()))
        return;
    // A report that was on its way when the job ended is late, and the dock never steps back.
    if (m_fractions[job] >= 1.0)
        return;
    // The fraction never decreases: a report of 0.3 after 0.4 keeps 0.4, and 1.5 is clamped to 1.
    m_fractions[job] = std::max(m_fractions[job], std::clamp(fraction, 0.0, 1.0));
    m_converting[job] = 1;
    // Sends when the converting count changed, when nothing was sent yet, or when 250 ms have
    // passed. Example: same-count reports every 100 ms send at 0, 300, 600 ms, and so on.
    if (Converting() != m_sentCount || !m_sinceSent.isValid() || m_sinceSent.elapsed() >= kSendEveryMs)
        Send(true);
}

void TLauncherProgress::JobEnded(int job)
{
    if (job < 0 || job >= static_cast<int>(m_fractions.size()))
        return;
    // An ended job counts as complete. Example: 4 jobs, 2 ended and 2 at 0.5 give (1 + 1 + 0.5 +
    // 0.5) / 4 = 0.75.
    m_fractions[job] = 1.0;
    m_converting[job] = 0;
    Send(true);
}

void TLauncherProgress::Finish()
{
    m_fractions.clear();
    m_converting.clear();
    // With both vectors empty, Send reports progress 0 and count 0, both marked hidden.
    Send(false);
}

int TLauncherProgress::Converting() const
{
    return static_cast<int>(std::count(m_converting.begin(), m_converting.end(), 1));
}

void TLauncherProgress::Send(bool visible)
{
    if (!m_bus.isConnected()) {
        // exchange returns the previous flag, so the missing bus is logged only once for each
        // object.
        if (!std::exchange(m_saidMissing, true))
            m_log(UiText("***无法在任务栏显示进度: ") + QStringLiteral("no session bus"));
        return;
    }
    const double progress = m_fractions.empty()
                                ? 0.0
                                : std::accumulate(m_fractions.begin(), m_fractions.end(), 0.0) / m_fractions.size();
    const int converting = Converting();
    const QVariantMap properties{{QStringLiteral("progress"), progress},
                                 {QStringLiteral("progress-visible"), visible},
                                 {QStringLiteral("count"), qint64(converting)},
                                 {QStringLiteral("count-visible"), visible && converting > 0}};
    // The object path is the program's own; the interface and member names are the ones the docks
    // listen for.
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/org/vantrel/LauncherEntry"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    update.setArguments({m_appUri, properties});
    m_bus.send(update);
    m_sentCount = converting;
    m_sinceSent.start();
}

}  // namespace vantrel
