/*
 * Delivers each send to the opposite side's handler for that channel through the event loop. The
 * caller's reply callback is wrapped in a shared PendingReply, so it runs at most once. It still
 * runs, with empty bytes, when no handler exists or when the handler drops its reply function
 * without calling it.
 */
#include "bridge/messenger.h"

#include <QPointer>

#include <memory>

namespace bridge {
namespace {

// Holds a pending reply; answers "not implemented" if it is dropped without a reply.
class PendingReply
{
public:
    PendingReply(QPointer<Messenger> messenger, Messenger::ReplyCallback onReply)
        : messenger_(std::move(messenger)), onReply_(std::move(onReply))
    {
    }
    // This runs when the last shared copy goes away, so a request that was never answered still
    // gets the not-implemented reply.
    ~PendingReply() { deliver({}); }

    void deliver(const QByteArray &bytes)
    {
        if (done_)
            return;
        done_ = true;
        if (!onReply_ || !messenger_)
            return;
        // The callback is queued as well, so onReply never runs inside the handler's reply call.
        // If the messenger has been destroyed, the callback is dropped.
        QMetaObject::invokeMethod(
            messenger_.data(), [cb = std::move(onReply_), bytes] { cb(bytes); }, Qt::QueuedConnection);
    }

private:
    QPointer<Messenger> messenger_;
    Messenger::ReplyCallback onReply_;
    bool done_ = false;
};

} // namespace

Messenger::Messenger(QObject *parent) : QObject(parent) {}

void Messenger::setHandler(Side side, const QString &channel, Handler handler)
{
    if (handler)
        handlers(side).insert(channel, std::move(handler));
    else
        handlers(side).remove(channel);
}

void Messenger::removeHandler(Side side, const QString &channel)
{
    handlers(side).remove(channel);
}

bool Messenger::hasHandler(Side side, const QString &channel) const
{
    return handlers(side).contains(channel);
}

void Messenger::send(Side from, const QString &channel, const QByteArray &message, ReplyCallback onReply)
{
    const Side to = from == Side::Host ? Side::App : Side::Host;
    auto pending = std::make_shared<PendingReply>(QPointer<Messenger>(this), std::move(onReply));
    QMetaObject::invokeMethod(
        this,
        [this, to, channel, message, pending] {
            // The handler is copied out of the hash before it is called, so replacing or removing
            // it during the call leaves the running copy intact.
            auto handler = handlers(to).value(channel);
            if (!handler) {
                pending->deliver({});
                return;
            }
            handler(message, [pending](const QByteArray &reply) { pending->deliver(reply); });
        },
        Qt::QueuedConnection);
}

} // namespace bridge
