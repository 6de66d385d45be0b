#pragma once

#include "bridge/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

class ClipboardChannel;
class QMimeData;
class X11GlobalHotkey;

// The native half of Quick Paste on "com.snipwell/quicksearch" (App's half is its
// QuickSearchChannel; one program holds both, so the names differ): owns the quick-search hotkey,
// remembers the window that was active when it fired, and pastes a chosen clip into that window:
// the clipboard's contents (every offered format) are kept, the clip is put on the clipboard,
// the window is activated, the paste keystroke is posted, and the kept contents come back.
// The overlay itself is drawn by the panel; this object only relays its requests.
class QuickSearchHost : public QObject
{
    Q_OBJECT
public:
    // The paste sequence's waits, each after the step before.
    static constexpr int activateDelayMs = 100;
    static constexpr int keystrokeDelayMs = 150;
    static constexpr int restoreDelayMs = 350;
    // How long the keystroke waits at most, after its delay, for the target to have the keyboard:
    // a busy window manager may take longer than the delay to activate it.
    static constexpr int focusWaitMs = 1500;

    QuickSearchHost(bridge::Messenger *mainMessenger, ClipboardChannel *clipboard, QObject *parent = nullptr);
    ~QuickSearchHost() override;

    // Serves the same methods to the panel engine.
    void registerPanelMessenger(bridge::Messenger *panelMessenger);

    // What the hotkey (or `copyloom quick-paste`) does: remembers the active window as the paste
    // target, then runs onTrigger.
    void trigger();
    xcb_window_t pasteTarget() const { return pasteTarget_; }
    // The hotkey holds the keys typed after it until Quick Paste has the keyboard (or briefly at
    // most); this lets them go on to the focused window.
    void releaseHeldKeys();

    bool isHotkeyRegistered() const;
    // The window classes that paste with Ctrl+Shift+V: the preference's comma-separated list, else
    // the default (terminal emulators).
    static QStringList pasteShiftClasses();
    static QStringList classList(const QString &commaSeparated);

    std::function<void()> onTrigger;
    std::function<void()> onDismiss;
    std::function<void(double width, double height, double top)> onSurfaceLayout;

private:
    void handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond);
    void startHotkeyMonitor();
    void stopHotkeyMonitor();
    // Puts the payload on the clipboard and pastes it into the target; respond gets the result.
    void paste(std::unique_ptr<QMimeData> payload, const bridge::MethodChannel::Responder &respond);
    // Posts the keystroke once the target has the keyboard (or the wait is over), answers, and
    // gives the kept clipboard contents back after the restore delay.
    void pasteWhenFocused(xcb_window_t target, std::shared_ptr<QMimeData> snapshot,
                          const bridge::MethodChannel::Responder &respond, int waitedMs);

    bridge::MethodChannel channel_;
    std::unique_ptr<bridge::MethodChannel> panelChannel_;
    QPointer<ClipboardChannel> clipboard_;
    X11GlobalHotkey *hotkey_ = nullptr;
    QString hotkeyChar_ = QStringLiteral("v");
    quint64 hotkeyModifiers_;
    xcb_window_t pasteTarget_ = XCB_NONE;
};
