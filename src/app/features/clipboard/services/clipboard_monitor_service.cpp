/*
 * Receives the host's calls on the clipboard channel and re-emits text and image copies as
 * clipboardEvent signals; start and stop send the host the matching requests. Each incoming call
 * is handled synchronously inside the channel handler, which then answers. A pending self-copy
 * text set by the app swallows one matching text report. dispose sets a flag that silences later
 * events.
 */
#include "features/clipboard/services/clipboard_monitor_service.h"

#include "bridge/wire_names.h"
#include "core/host/host_call.h"
#include "core/utils/logger.h"

#include <QDateTime>

namespace {

const QString tag = QStringLiteral("ClipboardMonitor");

std::optional<QString> optionalString(const bridge::Value &arguments, const char *key)
{
    return arguments[QLatin1String(key)].toString();
}

} // namespace

ClipboardMonitorService::ClipboardMonitorService(bridge::Messenger *messenger, QObject *parent)
    : QObject(parent), channel_(messenger, bridge::Messenger::Side::App, bridge::Channels::clipboard)
{
    // The reply is success for every call, including unknown methods and events that were dropped.
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleMethodCall(call);
        respond(bridge::MethodResult::success());
    });
}

QCoro::Task<> ClipboardMonitorService::start()
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::clipboard, bridge::Methods::Clipboard::startMonitoring);
    Logger::info(tag, QStringLiteral("Monitoring started"));
}

QCoro::Task<> ClipboardMonitorService::stop()
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::clipboard, bridge::Methods::Clipboard::stopMonitoring);
    Logger::info(tag, QStringLiteral("Monitoring stopped"));
}

void ClipboardMonitorService::dispose()
{
    disposed_ = true;
}

void ClipboardMonitorService::handleMethodCall(const bridge::MethodCall &call)
{
    // The time of arrival on this side stamps the event; no time is read from the host's
    // arguments.
    const QDateTime arrived = QDateTime::currentDateTime();
    const bridge::Value &args = call.arguments;
    std::optional<ClipboardEvent> event;
    if (call.method == bridge::Methods::Clipboard::onTextCopied) {
        // A missing text argument becomes an empty string, which is still compared and can still
        // become an event.
        const QString text = optionalString(args, "text").value_or(QString());
        // Example: with "abc" pending, a report of "abc" is dropped and clears it, so a second
        // "abc" report becomes an event; a report of "xyz" passes and leaves "abc" pending.
        if (pendingSelfCopyText_ && *pendingSelfCopyText_ == text) {
            pendingSelfCopyText_.reset();
            Logger::info(tag, QStringLiteral("Suppressed self-copy event"));
            return;
        }
        event = ClipboardEvent::text({text, arrived, optionalString(args, "sourceApp"),
                                      optionalString(args, "sourceUrl"), optionalString(args, "sourceDetail")});
    } else if (call.method == bridge::Methods::Clipboard::onImageCopied) {
        // An image call without bytes produces no event.
        const auto bytes = args[QStringLiteral("bytes")].toBytes();
        if (!bytes)
            return;
        event = ClipboardEvent::image({*bytes, arrived, optionalString(args, "imageFileName"),
                                       optionalString(args, "sourceApp"), optionalString(args, "sourceUrl"),
                                       optionalString(args, "sourceDetail"), optionalString(args, "copiedClipId")});
    }
    // Unknown methods leave event empty. The disposed check comes after suppression, so a pending
    // self-copy is still consumed after dispose.
    if (!event || disposed_)
        return;
    // The line comes before the listeners' own lines, as they handle the event after this call.
    Logger::info(tag, QStringLiteral("New event: ") + (event->asText() ? QStringLiteral("TextEvent") : QStringLiteral("ImageEvent")));
    emit clipboardEvent(*event);
}
