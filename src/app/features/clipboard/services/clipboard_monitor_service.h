#pragma once

#include "bridge/method_channel.h"
#include "core/records/clipboard_event.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

// App's end of the clipboard channel: turns the host's capture calls into ClipboardEvent
// signals. The signal is the event stream: an event nobody listens to is lost.
class ClipboardMonitorService : public QObject
{
    Q_OBJECT
public:
    // Installs the handler of "com.snipwell/clipboard" on the App side of the messenger,
    // replacing any earlier one.
    explicit ClipboardMonitorService(bridge::Messenger *messenger, QObject *parent = nullptr);

    // Ask the host to start or stop watching the clipboard; throw when the host fails the call.
    QCoro::Task<> start();
    QCoro::Task<> stop();
    // Closes the stream for good: later calls from the host produce no events.
    void dispose();

    // The exact text the app is about to put on the clipboard itself; the host's report of that
    // copy is dropped once (other texts pass and leave it pending).
    void setPendingSelfCopyText(std::optional<QString> text) { pendingSelfCopyText_ = std::move(text); }
    const std::optional<QString> &pendingSelfCopyText() const { return pendingSelfCopyText_; }

signals:
    void clipboardEvent(const ClipboardEvent &event);

private:
    void handleMethodCall(const bridge::MethodCall &call);

    bridge::MethodChannel channel_;
    std::optional<QString> pendingSelfCopyText_;
    bool disposed_ = false;
};
