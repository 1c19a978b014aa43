/*
 * Passes file lists between starts of the program over a local socket name. A later start
 * connects, writes its path list as one QDataStream value and waits for a single answer byte. The
 * running one listens on that name, reads each connection's list once it is complete, answers with
 * the byte and emits FilesArrived.
 */
#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vantrel {
namespace {

// What the running window answers once it has the files.
constexpr char kTaken = '+';

}  // namespace

QString TSingleInstance::DefaultName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/vantrel.socket");
    // This name has no slash, so QLocalServer places it in the temporary folder; the uid keeps the
    // names of different users apart.
    return QStringLiteral("vantrel-%1").arg(getuid());
}

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

bool TSingleInstance::HandOver(const QStringList& paths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QDataStream out(&socket);
    out << paths;
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Each wait gets the full timeout of its own.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

bool TSingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    // Only the same user may connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::Receive);
    if (m_server->listen(m_name))
        return true;
    // Nobody answered HandOver, so the name is a leftover of a program that ended abruptly.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void TSingleInstance::Receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // If the list has not fully arrived, the transaction rolls the read back, so a list
            // split over several readyRead signals is read whole on a later one.
            in.startTransaction();
            QStringList paths;
            in >> paths;
            if (!in.commitTransaction())
                return;  // more to come
            // The answer is sent and the socket disconnected before emitting; disconnecting leads
            // to deleteLater through the connection above.
            socket->putChar(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            emit FilesArrived(paths);
        });
    }
}

}  // namespace vantrel
