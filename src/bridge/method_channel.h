#pragma once

#include "bridge/codec.h"
#include "bridge/messenger.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

namespace bridge {

// A named method channel on one side of an engine's messenger. Calls are encoded with the
// standard codec, posted, and decoded on arrival; a method with no handler gets the
// not-implemented reply.
class MethodChannel
{
public:
    using Responder = std::function<void(MethodResult)>;
    // Callback style: the handler answers through the responder, now or later.
    using Handler = std::function<void(const MethodCall &call, Responder respond)>;
    // Coroutine style: the handler's task result is the reply.
    using TaskHandler = std::function<QCoro::Task<MethodResult>(MethodCall call)>;

    MethodChannel(Messenger *messenger, Messenger::Side side, QString name);
    ~MethodChannel(); // removes the handler this channel installed
    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;

    const QString &name() const { return name_; }
    Messenger *messenger() const { return messenger_; }

    void setMethodCallHandler(Handler handler);
    void setTaskHandler(TaskHandler handler);
    void removeHandler();

    // Fire a call; onResult (optional) gets the decoded reply later on the event loop.
    void invokeMethod(const QString &method, const Value &arguments = {},
                      std::function<void(MethodResult)> onResult = {});
    // Await the reply of a call.
    QCoro::Task<MethodResult> call(QString method, Value arguments = {});

private:
    QPointer<Messenger> messenger_;
    Messenger::Side side_;
    QString name_;
    bool ownsHandler_ = false;
};

} // namespace bridge
