/*
 * A loopback HTTP server for tests that runs on the test's event loop. Each accepted socket
 * buffers input until the header ends and the declared body length has arrived. The request is
 * then recorded and answered from the route for its path without the query, or with 404 when no
 * route matches. Every answer closes the connection. Optional filler is written in 64 KiB chunks
 * only while the socket's pending output stays small.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each path with a fixed response and
// records what it was asked. One request per connection.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class LoopbackHttpServer : public QObject
{
public:
    struct Response
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // A body of this many bytes of filler after `body`, written as the client reads it.
        qint64 streamedFillerBytes = 0;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    LoopbackHttpServer()
    {
        // Listens on any free port; url() reads back whichever port was chosen.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several connections, so all pending ones are taken.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                serve(socket);
        });
    }

    QByteArray url(const QByteArray &path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + path;
    }
    void route(const QByteArray &path, Response response) { routes_[path] = std::move(response); }
    QList<Request> requests() const { return requests_; }
    int requestCount(const QByteArray &path) const
    {
        int n = 0;
        for (const auto &r : requests_)
            n += r.target == path;
        return n;
    }
    qint64 streamedBytes() const { return streamedBytes_; }

private:
    void serve(QTcpSocket *socket)
    {
        // Each socket gets its own buffer, shared with the lambda, to gather a request that
        // arrives in pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            // Lines are split on '\n', and trimming removes the trailing '\r'.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // A line with no colon, or one starting with a colon, is skipped.
                if (colon > 0)
                    request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            // A missing Content-Length counts as no body.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // Example: with the header ending at 100 and a length of 10, the request is complete
            // at 114 bytes (100, plus 4 for the blank line, plus 10).
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Further input on this socket is ignored, which keeps it to one request per
            // connection.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            requests_.append(request);
            // The query is stripped before lookup, so "/a?x=1" uses the route for "/a".
            respond(socket, routes_.value(request.target.split('?').front(), Response{404, {}, "not found", 0}));
        });
    }

    void respond(QTcpSocket *socket, const Response &response)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        // The length includes the filler, so the client expects the whole streamed body.
        head += "Content-Length: " + QByteArray::number(response.body.size() + response.streamedFillerBytes) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        if (response.streamedFillerBytes <= 0) {
            // A response with no filler is complete, so the socket closes once it is flushed.
            socket->disconnectFromHost();
            return;
        }
        auto left = std::make_shared<qint64>(response.streamedFillerBytes);
        auto writeMore = [this, socket, left] {
            // Back pressure: nothing more is written while over 64 KiB is still waiting; the next
            // bytesWritten call tries again.
            if (socket->bytesToWrite() > 65536)
                return;
            if (*left <= 0) {
                socket->disconnectFromHost();
                return;
            }
            const qint64 chunk = std::min<qint64>(*left, 65536);
            socket->write(QByteArray(chunk, 'x'));
            *left -= chunk;
            // Counts filler handed to the socket, which can exceed what a client that stopped
            // reading actually received.
            streamedBytes_ += chunk;
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
        writeMore();
    }

    QTcpServer server_;
    QHash<QByteArray, Response> routes_;
    QList<Request> requests_;
    qint64 streamedBytes_ = 0;
};
