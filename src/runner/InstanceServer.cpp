/*
 * Serves the single-instance socket. accept takes every pending connection and drops peers of
 * another user. It then feeds each complete request line to the handler, whose answer callback
 * writes one reply line back while the peer is still connected.
 */
#include "InstanceServer.h"

#include "bridge/instance.h"

#include <QLocalSocket>
#include <QPointer>

InstanceServer::InstanceServer(Handler handler, QObject *parent) : QObject(parent), handler_(std::move(handler))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer()
{
    server_.close();
}

bool InstanceServer::listen(const QString &path)
{
    // A socket file left at the path would make listen fail, so any file there is removed first.
    QLocalServer::removeServer(path);
    return server_.listen(path);
}

void InstanceServer::accept()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        // Every accepted socket deletes itself once its peer goes away.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!bridge::peerIsSameUser(socket->socketDescriptor())) {
            qWarning("[Instance] refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // Only complete lines are taken, so a request that arrives in pieces waits for its
            // newline in the socket's buffer.
            while (socket->canReadLine()) {
                const QByteArray request = socket->readLine().trimmed();
                // The answer may come after the socket is gone; the guarded pointer turns such an
                // answer into nothing.
                QPointer<QLocalSocket> peer(socket);
                handler_(request, [peer](const QByteArray &line) {
                    if (peer && peer->state() == QLocalSocket::ConnectedState) {
                        peer->write(line + '\n');
                        peer->flush();
                    }
                });
            }
        });
    }
}
