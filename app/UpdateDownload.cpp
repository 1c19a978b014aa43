/*
 * Fetches one URL with QNetworkAccessManager and gathers the answer in memory under a byte limit
 * and an overall deadline. Every way of ending early (an error, an oversized answer, the deadline)
 * goes through Fail, which keeps the first reason and aborts the reply. ReplyFinished is therefore
 * the one place that emits Finished for a real request. Cancel detaches the reply's signals before
 * aborting it, so a cancelled download reports nothing.
 */
#include "app/UpdateDownload.h"

#include "app/ProgramInfo.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace vantrel {

TUpdateDownload::TUpdateDownload(QObject* parent) : QObject(parent)
{
    // Single-shot, so the limit covers the whole download once; Start starts it, and Cancel or
    // ReplyFinished stops it.
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("no complete answer within %1 s").arg(TimeLimitMs / 1000)); });
}

TUpdateDownload::~TUpdateDownload() { Cancel(); }

void TUpdateDownload::Start(const QUrl& url)
{
    Cancel();
    m_contents.clear();
    m_failure.clear();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        const QString reason = QStringLiteral("not an http or https address: ") + url.toString();
        // Queued so that Finished still arrives from the event loop after Start returns, as it
        // does for a real download.
        QMetaObject::invokeMethod(this, [this, reason] { emit Finished(false, {}, reason); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QLatin1String(ProgramTitle), QLatin1String(ProgramVersion)));
    // Redirects are followed only to addresses at least as safe (never from https to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TUpdateDownload::CheckAnnouncedSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateDownload::ReadAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateDownload::ReplyFinished);
    m_deadline.start(TimeLimitMs);
}

void TUpdateDownload::Cancel()
{
    m_deadline.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before abort(), so the finished signal caused by abort never reaches
        // ReplyFinished and the cancelled download stays unreported.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TUpdateDownload::CheckAnnouncedSize()
{
    const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    // Without a Content-Length header the variant is invalid and the download goes on; the size is
    // then checked while reading.
    if (length.isValid() && length.toLongLong() > MaxBytes)
        Fail(QStringLiteral("the answer announces %1 bytes, more than %2").arg(length.toLongLong()).arg(MaxBytes));
}

void TUpdateDownload::ReadAvailable()
{
    if (!m_reply || !m_failure.isEmpty())
        return;
    // Reads at most one byte past the limit: with MaxBytes 65536 and 65000 bytes held, up to 537
    // are taken, so holding 65537 proves the answer too large without buffering more.
    m_contents += m_reply->read(MaxBytes + 1 - m_contents.size());
    if (m_contents.size() > MaxBytes)
        Fail(QStringLiteral("the answer is larger than %1 bytes").arg(MaxBytes));
}

void TUpdateDownload::Fail(const QString& reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    if (m_reply)
        m_reply->abort();  // finishes the reply, which reports the failure
}

void TUpdateDownload::ReplyFinished()
{
    // Forgotten first: Fail, called from here or re-entered through abort(), must not report twice.
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_deadline.stop();
    reply->deleteLater();
    // A reason recorded by Fail wins over the error that its own abort() leaves on the reply.
    if (m_failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        m_failure = reply->errorString();
    if (m_failure.isEmpty()) {
        // Takes the bytes ReadAvailable has not read yet, under the same one-past-the-limit rule.
        m_contents += reply->read(MaxBytes + 1 - m_contents.size());
        if (m_contents.size() > MaxBytes)
            m_failure = QStringLiteral("the answer is larger than %1 bytes").arg(MaxBytes);
    }
    if (m_failure.isEmpty())
        emit Finished(true, m_contents, {});
    else
        emit Finished(false, {}, m_failure);
}

}  // namespace vantrel
