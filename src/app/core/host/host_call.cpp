/*
 * Wraps a bridge method call in a coroutine that yields only the success value and turns every
 * other outcome into a HostCallError. A null messenger is reported like a not-implemented reply,
 * so callers can handle both through isMissingHandler.
 */
#include "core/host/host_call.h"

#include "bridge/method_channel.h"

namespace {

std::string describe(const QString &channel, const QString &method, const bridge::MethodResult &result)
{
    QString text;
    if (result.isNotImplemented())
        text = QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel);
    else
        text = QStringLiteral("%1 on %2 failed: %3 %4").arg(method, channel, result.code, result.message).trimmed();
    return text.toStdString();
}

} // namespace

HostCallError::HostCallError(QString channel, QString method, bridge::MethodResult result)
    : std::runtime_error(describe(channel, method, result)), result_(std::move(result))
{
}

QCoro::Task<bridge::Value> HostCall::call(bridge::Messenger *messenger, QString channel, QString method,
                                          bridge::Value arguments)
{
    if (!messenger)
        throw HostCallError(channel, method, bridge::MethodResult::notImplemented());
    // A fresh channel object is made for each call, on the App side of the messenger.
    bridge::MethodChannel appSide(messenger, bridge::Messenger::Side::App, channel);
    bridge::MethodResult result = co_await appSide.call(method, std::move(arguments));
    if (!result.isSuccess())
        throw HostCallError(channel, method, std::move(result));
    co_return result.value;
}
