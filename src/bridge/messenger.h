#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace bridge {

// One engine's message pipe between the host and App. Each channel name has at most one handler
// per side; a message sent from one side reaches the other side's handler. Delivery and replies
// are always posted to the event loop, never made synchronously inside send().
class Messenger : public QObject
{
    Q_OBJECT
public:
    enum class Side { Host, App };

    // Called once with the reply bytes; empty bytes mean "not implemented".
    using ReplyCallback = std::function<void(const QByteArray &)>;
    // A handler must call the reply function once; if it drops it unanswered, the caller gets
    // the not-implemented reply.
    using Handler = std::function<void(const QByteArray &message, ReplyCallback reply)>;

    explicit Messenger(QObject *parent = nullptr);

    void setHandler(Side side, const QString &channel, Handler handler);
    void removeHandler(Side side, const QString &channel);
    bool hasHandler(Side side, const QString &channel) const;

    void send(Side from, const QString &channel, const QByteArray &message, ReplyCallback onReply = {});

private:
    QHash<QString, Handler> hostHandlers_;
    QHash<QString, Handler> appHandlers_;

    QHash<QString, Handler> &handlers(Side side) { return side == Side::Host ? hostHandlers_ : appHandlers_; }
    const QHash<QString, Handler> &handlers(Side side) const
    {
        return side == Side::Host ? hostHandlers_ : appHandlers_;
    }
};

} // namespace bridge
