#pragma once

#include "bridge/method_channel.h"
#include "platform/DesktopSession.h"
#include "platform/HotkeyKeys.h"
#include "platform/PngEncoding.h"
#include "platform/x11/X11ClipboardReader.h"

#include <QClipboard>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <QFuture>

#include <memory>
#include <optional>

class QMimeData;
class X11GlobalHotkey;

// The native half of capture: watches the CLIPBOARD selection, decides whether a change may be
// recorded, works out where it came from and reports it to App as onTextCopied / onImageCopied on
// the main engine's "com.snipwell/clipboard" channel. It also writes images back, offers the app
// chooser and icons, keeps the last copy alive when its owner exits, and owns the quick-share hotkey.
// Copies are read and images encoded off the GUI thread; a burst of copies within the settle delay
// is reported once, for the last.
class ClipboardChannel : public QObject
{
    Q_OBJECT
public:
    // The format with which the host marks its own copy of an image clip; it holds the clip's id.
    static constexpr char copiedClipIdType[] = "application/x-copyloom-clip-id";
    static constexpr int settleDelayMs = 8;

    // session: the desktop to ask for the active application; the X11 session when null.
    explicit ClipboardChannel(bridge::Messenger *mainMessenger, std::unique_ptr<DesktopSession> session = nullptr,
                              QObject *parent = nullptr);
    ~ClipboardChannel() override;

    // Serves copyImageToClipboard, pause/resume and playSound on the panel engine too.
    void registerPanelMessenger(bridge::Messenger *panelMessenger);

    // Run after every clip event sent to App.
    std::function<void()> onPasteboardChanged;
    // Run when the quick-share hotkey is pressed.
    std::function<void()> onQuickShareTrigger;

    // Reports an image captured elsewhere (the screenshot folder) as onImageCopied, then runs
    // onPasteboardChanged.
    void sendImageCopied(const bridge::ValueMap &event);

    bool isMonitoring() const { return monitoring_; }
    bool isQuickShareRegistered() const;

    // While this process puts something of its own on the clipboard (a paste), the watcher looks
    // away; resuming looks once at what the clipboard holds then, as after a copy back.
    void pauseMonitoring() { stopTimer(); }
    void resumeMonitoringAfterCopy();

private:
    void handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond, bool fullSet);

    void startTimer();
    void stopTimer();
    void ownerChanged(const ClipboardOwnerChange &change);
    void checkPasteboard();
    void snapshotRead(const ClipboardSnapshot &snapshot);
    // Reports an image once its PNG is ready, unless a newer copy came meanwhile.
    // fallbackText is reported as a text copy when no PNG can be made.
    void reportImageWhenReady(QFuture<PreparedPng> png, bridge::ValueMap event, std::optional<QString> fallbackText = {});
    void report(const QString &method, bridge::ValueMap event);
    bool copyImageToClipboard(const QString &path);
    void pickApplication(const bridge::MethodChannel::Responder &respond);
    bridge::Value appIcons(const bridge::Value &ids);

    void startHotkeyMonitor();
    void stopHotkeyMonitor();

    // "Screenshot" for an image copied while a screenshot tool is in front or running.
    std::optional<QString> screenshotDetail(const WindowApplication &source) const;

    // The last recorded copy, kept so that it can be offered again when its owner exits.
    void rememberForKeeper(const ClipboardSnapshot &snapshot);
    void offerLastCopyAgain();
    bool keeperOffersNow() const;

    bridge::MethodChannel channel_;
    std::unique_ptr<bridge::MethodChannel> panelChannel_;
    std::unique_ptr<DesktopSession> session_;

    X11ClipboardReader reader_;
    bool monitoring_ = false;
    qint64 changeCount_ = 0;
    qint64 lastChangeCount_ = 0;
    QTimer settleTimer_;

    QString hotkeyChar_ = QStringLiteral("s");
    quint64 hotkeyModifiers_ = bridge::HotkeyModifiers::commandShift;
    X11GlobalHotkey *hotkey_ = nullptr;

    std::optional<QList<QPair<QString, QByteArray>>> lastCopy_;
    QPointer<QMimeData> keeperData_;
};
