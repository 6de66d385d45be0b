#pragma once

#include "bridge/method_channel.h"
#include "features/clipboard/services/clipboard_copy_service.h"

#include <QObject>

class ClipboardDao;

// App's end of "com.snipwell/commands" in the main engine: what the command line asks of the
// running app, passed on by the host.
//   copyItem(id)  puts the stored clip back on the clipboard as the dashboard's copy does, so
//                 that capture does not take it for a new copy; true, or an error naming the id
class CommandChannel : public QObject
{
    Q_OBJECT
public:
    // Registers the handler; destroying the object removes it.
    CommandChannel(bridge::Messenger *messenger, ClipboardDao &dao, QObject *parent = nullptr);

private:
    QCoro::Task<bridge::MethodResult> handle(bridge::MethodCall call);

    bridge::MethodChannel channel_;
    ClipboardDao &dao_;
    ClipboardCopyService copyService_;
};
