#pragma once

#include "bridge/method_channel.h"
#include "platform/DesktopSession.h"
#include "platform/HotkeyKeys.h"

#include <QClipboard>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class X11GlobalHotkey;

// The native half of capture: watches the CLIPBOARD selection, decides whether a change may be
// recorded, works out where it came from and reports it to App as onTextCopied / onImageCopied on
// the main engine's "com.snipwell/clipboard" channel. It also writes images back, offers the app
// chooser and icons, keeps the last copy alive when its owner exits, and owns the quick-share hotkey.
class ClipboardChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr char channelName[] = "com.snipwell/clipboard";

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

private:
    void handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond, bool fullSet);

    void startTimer();
    void stopTimer();
    void resumeMonitoringAfterCopy();
    void clipboardChanged(QClipboard::Mode mode);
    void checkPasteboard();
    void report(const QString &method, bridge::ValueMap event);
    bool copyImageToClipboard(const QString &path);
    void pickApplication(const bridge::MethodChannel::Responder &respond);
    bridge::Value appIcons(const bridge::Value &ids);

    void startHotkeyMonitor();
    void stopHotkeyMonitor();

    // "Screenshot" for an image copied while a screenshot tool is in front or running.
    std::optional<QString> screenshotDetail(const WindowApplication &source) const;

    // The last recorded copy, kept so that it can be offered again when its owner exits.
    void rememberForKeeper(const QMimeData &data);
    void offerLastCopyAgain();

    bridge::MethodChannel channel_;
    std::unique_ptr<bridge::MethodChannel> panelChannel_;
    std::unique_ptr<DesktopSession> session_;

    bool monitoring_ = false;
    qint64 changeCount_ = 0;
    qint64 lastChangeCount_ = 0;
    QTimer settleTimer_;
    WindowApplication sourceAtChange_;

    QString hotkeyChar_ = QStringLiteral("s");
    quint64 hotkeyModifiers_ = HotkeyKeys::commandFlag | HotkeyKeys::shiftFlag;
    X11GlobalHotkey *hotkey_ = nullptr;

    std::optional<QList<QPair<QString, QByteArray>>> lastCopy_;
    QPointer<QMimeData> keeperData_;
};
