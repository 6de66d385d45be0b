/*
 * Builds method calls on top of one messenger channel. Incoming messages are decoded as MethodCall
 * and answered with encoded envelopes; outgoing calls are encoded, and their replies are decoded
 * into MethodResult. A handler can be a plain callback or a coroutine, and call() lets a coroutine
 * await a reply. The channel takes its handler off the messenger only when it installed one.
 */
#include "bridge/method_channel.h"

#include <coroutine>

namespace bridge {

MethodChannel::MethodChannel(Messenger *messenger, Messenger::Side side, QString name)
    : messenger_(messenger), side_(side), name_(std::move(name))
{
}

MethodChannel::~MethodChannel()
{
    removeHandler();
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    if (!messenger_)
        return;
    if (!handler) {
        removeHandler();
        return;
    }
    // Recorded so that removeHandler, and therefore the destructor, removes the messenger entry
    // only after this channel has set one.
    ownsHandler_ = true;
    messenger_->setHandler(side_, name_,
                           [handler = std::move(handler)](const QByteArray &message, Messenger::ReplyCallback reply) {
                               auto call = decodeMethodCall(message);
                               if (!call) {
                                   // Input that cannot be decoded gets a MALFORMED error envelope,
                                   // so the caller can tell it apart from a not-implemented reply.
                                   reply(encodeEnvelope(MethodResult::error(
                                       QStringLiteral("MALFORMED"), QStringLiteral("The message could not be decoded."))));
                                   return;
                               }
                               handler(*call, [reply](MethodResult result) { reply(encodeEnvelope(result)); });
                           });
}

void MethodChannel::setTaskHandler(TaskHandler handler)
{
    if (!handler) {
        removeHandler();
        return;
    }
    setMethodCallHandler([handler = std::move(handler)](const MethodCall &call, Responder respond) {
        // The responder is copied into the continuation and answers once the task has finished.
        handler(call).then([respond](MethodResult result) { respond(std::move(result)); });
    });
}

void MethodChannel::removeHandler()
{
    if (ownsHandler_ && messenger_)
        messenger_->removeHandler(side_, name_);
    ownsHandler_ = false;
}

void MethodChannel::invokeMethod(const QString &method, const Value &arguments,
                                 std::function<void(MethodResult)> onResult)
{
    if (!messenger_)
        return;
    Messenger::ReplyCallback onReply;
    // Without onResult no reply callback is passed on, and the reply is discarded.
    if (onResult) {
        onReply = [onResult = std::move(onResult)](const QByteArray &bytes) {
            auto result = decodeEnvelope(bytes);
            // Empty reply bytes decode to not implemented; only bytes that are neither empty nor a
            // valid envelope become this MALFORMED error.
            onResult(result ? std::move(*result)
                            : MethodResult::error(QStringLiteral("MALFORMED"),
                                                  QStringLiteral("The reply could not be decoded.")));
        };
    }
    messenger_->send(side_, name_, encodeMethodCall({method, arguments}), std::move(onReply));
}

QCoro::Task<MethodResult> MethodChannel::call(QString method, Value arguments)
{
    struct ReplyAwaiter
    {
        MethodChannel *channel;
        QString method;
        Value arguments;
        MethodResult result;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            // With no messenger, invokeMethod returns without ever calling back, so the coroutine
            // resumes at once with not implemented.
            if (!channel->messenger_) {
                result = MethodResult::notImplemented();
                handle.resume();
                return;
            }
            // The awaiter lives in the suspended coroutine's frame, so the result written through
            // this pointer is still there when await_resume reads it.
            channel->invokeMethod(method, arguments, [this, handle](MethodResult r) {
                result = std::move(r);
                handle.resume();
            });
        }
        MethodResult await_resume() { return std::move(result); }
    };
    // A named awaiter: temporaries inside co_await expressions are miscompiled by some GCC versions.
    ReplyAwaiter awaiter{this, std::move(method), std::move(arguments), {}};
    MethodResult result = co_await awaiter;
    co_return result;
}

} // namespace bridge
