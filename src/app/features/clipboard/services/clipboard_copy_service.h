#pragma once

#include "bridge/method_channel.h"
#include "core/records/clipboard_item.h"

#include <QCoroTask>

// Puts a stored clip back on the clipboard. Text is written here with capture paused around the
// write, so that the host records the change once when capture resumes; images are written by the
// host from their file. Every failure becomes false.
class ClipboardCopyService
{
public:
    explicit ClipboardCopyService(bridge::Messenger *messenger);

    // True when the clipboard now holds the clip; plays the copy sound then.
    QCoro::Task<bool> copyItem(ClipboardItem item);

private:
    QCoro::Task<bool> copy(const ClipboardItem &item);
    QCoro::Task<bool> copyText(QString text);
    QCoro::Task<bool> copyImage(QString path);

    bridge::MethodChannel channel_;
};
