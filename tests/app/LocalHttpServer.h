// LocalHttpServer: a tiny HTTP server on 127.0.0.1 inside the test, answering every request as told.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace vantrel::test {

class LocalHttpServer : public QObject {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            }
        });
    }
    ~LocalHttpServer() override { Stop(); }

    QString Url(const QString& path = QStringLiteral("/update.ini")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Every request gets this status and body; with `announceLength` false the body is sent
    // without a length and ends when the server closes the connection.
    void Answer(int status, const QByteArray& body, bool announceLength = true)
    {
        m_silent = false;
        m_status = status;
        m_body = body;
        m_announceLength = announceLength;
    }
    // Requests are read and never answered.
    void StaySilent() { m_silent = true; }

    int Requests() const { return m_requests; }
    // Connections the client has not closed yet.
    int OpenConnections() const
    {
        int open = 0;
        for (const QPointer<QTcpSocket>& socket : m_sockets)
            open += socket && socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }

    void Stop()
    {
        m_server.close();
        for (const QPointer<QTcpSocket>& socket : m_sockets)
            if (socket)
                socket->abort();
    }

private:
    void Serve(QTcpSocket* socket)
    {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        request.clear();
        ++m_requests;
        if (m_silent)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Type: text/plain\r\n";
        if (m_announceLength)
            reply += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
        reply += "Connection: close\r\n\r\n" + m_body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_pending;
    bool m_silent = false;
    int m_status = 200;
    QByteArray m_body;
    bool m_announceLength = true;
    int m_requests = 0;
};

}  // namespace vantrel::test
