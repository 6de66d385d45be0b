/*
 * Copies a stored clip back to the system clipboard and reports whether it got there. copyItem
 * dispatches through copy by clip type. Images and screenshots go to the host by file path. Every
 * other type is written as text here, between the host's pause and resume of monitoring. On
 * success the host is asked to play the copy sound.
 */
#include "features/clipboard/services/clipboard_copy_service.h"

#include "bridge/wire_names.h"
#include "core/host/host_call.h"
#include "core/utils/logger.h"

#include <QClipboard>
#include <QGuiApplication>

ClipboardCopyService::ClipboardCopyService(bridge::Messenger *messenger)
    : channel_(messenger, bridge::Messenger::Side::App, bridge::Channels::clipboard)
{
}

QCoro::Task<bool> ClipboardCopyService::copyItem(ClipboardItem item)
{
    const bool copied = co_await copy(item);
    if (copied) // a missing sound is no failure of the copy
        channel_.invokeMethod(bridge::Methods::Clipboard::playSound, QStringLiteral("copy"));
    co_return copied;
}

QCoro::Task<bool> ClipboardCopyService::copy(const ClipboardItem &item)
{
    // Screenshots need the image path too; an absent or empty path or text gives false before the
    // host is contacted.
    if (item.type == ClipboardItemType::image || item.type == ClipboardItemType::screenshot) {
        if (!item.imagePath || item.imagePath->isEmpty())
            co_return false;
        co_return co_await copyImage(*item.imagePath);
    }
    if (!item.textContent || item.textContent->isEmpty())
        co_return false;
    co_return co_await copyText(*item.textContent);
}

QCoro::Task<bool> ClipboardCopyService::copyText(QString text)
{
    // When the host cannot pause, nothing is written and false is returned.
    const bridge::MethodResult paused = co_await channel_.call(bridge::Methods::Clipboard::pauseMonitoringForCopy);
    if (!paused.isSuccess()) {
        Logger::error(QStringLiteral("ClipboardCopyService"), QStringLiteral("pauseMonitoringForCopy failed"),
                      paused.isError() ? paused.code + QStringLiteral(": ") + paused.message : QStringLiteral("not implemented"));
        co_return false;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    // The write is confirmed by reading the clipboard back; the result is false when it then holds
    // other text.
    const bool written = QGuiApplication::clipboard()->text(QClipboard::Clipboard) == text;
    // Resume runs whether or not the text matched, so monitoring is not left paused by a failed
    // write.
    co_await channel_.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy); // its failure is ignored
    co_return written;
}

QCoro::Task<bool> ClipboardCopyService::copyImage(QString path)
{
    const bridge::MethodResult result = co_await channel_.call(bridge::Methods::Clipboard::copyImageToClipboard, path);
    co_return result.isSuccess() && result.value.toBool().value_or(false);
}
