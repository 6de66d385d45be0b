#pragma once

#include <QLocalServer>
#include <QObject>

#include <functional>

// The listening end of the single-instance socket (see bridge/instance.h): takes one request
// line at a time from peers of this user id and passes it to the handler, which answers once.
// Connections from another user id are closed unread. Closing the server removes the socket file.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QByteArray &line)>;
    using Handler = std::function<void(const QByteArray &request, Answer answer)>;

    explicit InstanceServer(Handler handler, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens at the path, first removing a socket file that nobody of this user answers on.
    bool listen(const QString &path);
    QString errorString() const { return server_.errorString(); }

private:
    void accept();

    Handler handler_;
    QLocalServer server_;
};
