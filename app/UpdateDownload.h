// TUpdateDownload: fetches the small update information file over HTTP without blocking the window.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace vantrel {

class TUpdateDownload : public QObject {
    Q_OBJECT
public:
    // An answer larger than this is not an update information file and is refused.
    static constexpr qint64 MaxBytes = 64 * 1024;
    // The whole download, from the request to the last byte, must end within this time.
    static constexpr int TimeLimitMs = 15000;

    explicit TUpdateDownload(QObject* parent = nullptr);
    ~TUpdateDownload() override;

    // Starts fetching `url` (http or https only); a running download is cancelled first.
    // Finished follows once, from the event loop, unless the download is cancelled.
    void Start(const QUrl& url);
    // Stops a running download; nothing is reported for it.
    void Cancel();

signals:
    // The downloaded bytes, or `ok` false with the reason.
    void Finished(bool ok, const QByteArray& contents, const QString& failure);

private:
    void ReadAvailable();
    void CheckAnnouncedSize();
    void ReplyFinished();
    // Ends the download as failed; ReplyFinished reports it.
    void Fail(const QString& reason);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_contents;
    QString m_failure;
};

}  // namespace vantrel
