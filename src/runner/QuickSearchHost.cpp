/*
 * Serves Quick Paste's method calls from the main engine and, once registered, from the panel
 * engine, through one shared handler, so both share the hotkey settings and the paste target. The
 * global hotkey is built from stored preferences and grabbed on request; when it fires, the active
 * window is recorded before onTrigger runs. A paste request snapshots the clipboard and puts the
 * clip on it. A chain of single-shot timers then activates the target, waits for its focus, posts
 * the keystroke, answers the caller and finally puts the snapshot back.
 */
#include "QuickSearchHost.h"

#include "ClipboardChannel.h"
#include "bridge/paste_keys.h"
#include "bridge/wire_names.h"
#include "platform/HostPreferences.h"
#include "platform/HotkeyKeys.h"
#include "platform/NativeLog.h"
#include "platform/x11/PasteHelper.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalHotkey.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>

using bridge::MethodResult;
namespace QuickSearch = bridge::Methods::QuickSearch;

namespace {

// Every format the clipboard offers now, with its data (formats without data are left out).
std::unique_ptr<QMimeData> clipboardSnapshot()
{
    // Returns an empty snapshot, not null, when the clipboard offers nothing; the restore step
    // then leaves the pasted clip in place.
    auto snapshot = std::make_unique<QMimeData>();
    if (const QMimeData *current = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        for (const QString &format : current->formats()) {
            const QByteArray data = current->data(format);
            if (!data.isEmpty())
                snapshot->setData(format, data);
        }
    }
    return snapshot;
}

} // namespace

QuickSearchHost::QuickSearchHost(bridge::Messenger *mainMessenger, ClipboardChannel *clipboard, QObject *parent)
    : QObject(parent),
      channel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::quicksearch),
      clipboard_(clipboard),
      hotkeyModifiers_(bridge::HotkeyModifiers::commandShift)
{
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleCall(call, respond);
    });
    if (auto c = HostPreferences::stringValue(bridge::PrefKeys::quickSearchChar))
        hotkeyChar_ = *c;
    // A stored negative modifier value is ignored and commandShift stays; a missing character
    // keeps "v".
    if (auto m = HostPreferences::intValue(bridge::PrefKeys::quickSearchModifiers); m && *m >= 0)
        hotkeyModifiers_ = quint64(*m);
    // The grab happens only when the preference is stored as true; an absent preference counts as
    // disabled.
    if (HostPreferences::boolValue(bridge::PrefKeys::quickSearchEnabled, false))
        startHotkeyMonitor();
}

QuickSearchHost::~QuickSearchHost()
{
    stopHotkeyMonitor();
}

void QuickSearchHost::registerPanelMessenger(bridge::Messenger *panelMessenger)
{
    // Replaces any earlier panel channel; both channels feed handleCall, so pasteTarget_ and the
    // hotkey settings are shared between the two engines.
    panelChannel_ = std::make_unique<bridge::MethodChannel>(panelMessenger, bridge::Messenger::Side::Host,
                                                            bridge::Channels::quicksearch);
    panelChannel_->setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleCall(call, respond);
    });
}

QStringList QuickSearchHost::classList(const QString &commaSeparated)
{
    QStringList classes;
    // Splits on commas, trims each name and drops blanks: " a, ,b " gives ["a", "b"].
    for (const QString &name : commaSeparated.split(u',')) {
        if (!name.trimmed().isEmpty())
            classes.append(name.trimmed());
    }
    return classes;
}

QStringList QuickSearchHost::pasteShiftClasses()
{
    // The default applies only when the preference is absent; a stored empty string yields an
    // empty list.
    return classList(HostPreferences::stringValue(bridge::pasteShiftClassesKey).value_or(bridge::defaultPasteShiftClasses));
}

void QuickSearchHost::trigger()
{
    pasteTarget_ = X11Connection::activeWindow();
    nativeLog(QStringLiteral("QuickSearch triggered. Target window: 0x%1").arg(pasteTarget_, 0, 16));
    if (onTrigger)
        onTrigger();
}

void QuickSearchHost::releaseHeldKeys()
{
    if (hotkey_)
        hotkey_->releaseKeyboard();
}

bool QuickSearchHost::isHotkeyRegistered() const
{
    return hotkey_ && hotkey_->isGrabbed();
}

void QuickSearchHost::startHotkeyMonitor()
{
    if (isHotkeyRegistered())
        return;
    const auto keysym = HotkeyKeys::keysymForCharacter(hotkeyChar_);
    if (!keysym) {
        nativeLog(QStringLiteral("QuickSearch: no key code for char '%1'").arg(hotkeyChar_));
        return;
    }
    // The hotkey object is made once and reused; stopHotkeyMonitor only releases the grab, so the
    // object and its connection survive.
    if (!hotkey_) {
        hotkey_ = new X11GlobalHotkey(X11GlobalHotkey::KeysAfterPress::Hold, this);
        connect(hotkey_, &X11GlobalHotkey::triggered, this, &QuickSearchHost::trigger);
    }
    // A failed grab is only logged: the calling method still answers success and
    // isHotkeyRegistered stays false.
    if (!hotkey_->grab(*keysym, HotkeyKeys::fromFlags(hotkeyModifiers_))) {
        nativeLog(QStringLiteral("QuickSearch: the key '%1' is taken by another application; not registered").arg(hotkeyChar_));
        return;
    }
    nativeLog(QStringLiteral("QuickSearch: registered hotkey (keyCode=%1 mods=%2)")
                  .arg(hotkey_->keycode())
                  .arg(hotkey_->modifierMask()));
}

void QuickSearchHost::stopHotkeyMonitor()
{
    if (hotkey_)
        hotkey_->release();
}

void QuickSearchHost::handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond)
{
    const QString &m = call.method;
    if (m == QuickSearch::enable) {
        startHotkeyMonitor();
    } else if (m == QuickSearch::disable) {
        stopHotkeyMonitor();
    } else if (m == QuickSearch::setHotkey) {
        const auto character = call.arguments[QStringLiteral("char")].toString();
        const auto modifiers = call.arguments[QStringLiteral("modifiers")].toInt();
        // The new key is kept only when both arguments are present and the modifiers are
        // non-negative; otherwise the call still answers success. An ungrabbed hotkey is not
        // started here, so the new key waits for the next enable.
        if (character && modifiers && *modifiers >= 0) {
            hotkeyChar_ = *character;
            hotkeyModifiers_ = quint64(*modifiers);
            if (isHotkeyRegistered()) {
                stopHotkeyMonitor();
                startHotkeyMonitor();
            }
        }
    } else if (m == QuickSearch::checkAccessibility) {
        respond(MethodResult::success(PasteHelper::isTrusted()));
        return;
    } else if (m == QuickSearch::requestAccessibility || m == QuickSearch::openAccessibilitySettings) {
        // Nothing to grant: pasting into other windows needs an X11 session, not a permission.
        respond(MethodResult::success(nullptr));
        return;
    } else if (m == QuickSearch::updateOverlaySurface) {
        const auto width = call.arguments[QStringLiteral("width")].toDouble();
        const auto height = call.arguments[QStringLiteral("height")].toDouble();
        const auto top = call.arguments[QStringLiteral("top")].toDouble();
        // The layout is passed on only when all three values read as numbers; the callback runs on
        // a later event-loop turn, after this call has been answered.
        if (width && height && top) {
            QTimer::singleShot(0, this, [this, w = *width, h = *height, t = *top] {
                if (onSurfaceLayout)
                    onSurfaceLayout(w, h, t);
            });
        }
        respond(MethodResult::success(nullptr));
        return;
    } else if (m == QuickSearch::dismissQuickSearch) {
        // Deferred like the surface update, so the reply goes out before onDismiss runs.
        QTimer::singleShot(0, this, [this] {
            if (onDismiss)
                onDismiss();
        });
        respond(MethodResult::success(nullptr));
        return;
    } else if (m == QuickSearch::pasteText) {
        // With no remembered target (trigger never ran, or found no active window), the answer is
        // false and the clipboard is untouched.
        if (pasteTarget_ == XCB_NONE) {
            respond(MethodResult::success(false));
            return;
        }
        auto payload = std::make_unique<QMimeData>();
        // The argument is the text itself; a non-string argument pastes empty text.
        payload->setText(call.arguments.toString().value_or(QString()));
        paste(std::move(payload), respond);
        return;
    } else if (m == QuickSearch::pasteImage) {
        // The argument is a file path that QImage loads; a missing or unreadable file gives a null
        // image and a false answer.
        const QImage image(call.arguments.toString().value_or(QString()));
        if (pasteTarget_ == XCB_NONE || image.isNull()) {
            respond(MethodResult::success(false));
            return;
        }
        auto payload = std::make_unique<QMimeData>();
        payload->setImageData(image);
        paste(std::move(payload), respond);
        return;
    } else {
        respond(MethodResult::notImplemented());
        return;
    }
    // Reached by enable, disable and setHotkey, which answer with an empty success whatever the
    // outcome.
    respond(MethodResult::success());
}

void QuickSearchHost::paste(std::unique_ptr<QMimeData> payload, const bridge::MethodChannel::Responder &respond)
{
    const xcb_window_t target = pasteTarget_;
    // Taken before the payload replaces the clipboard; shared because each nested timer lambda
    // holds a copy.
    std::shared_ptr<QMimeData> snapshot = clipboardSnapshot();
    if (clipboard_)
        clipboard_->pauseMonitoring();
    QGuiApplication::clipboard()->setMimeData(payload.release(), QClipboard::Clipboard);

    // The target is activated 100 ms after the clip goes on the clipboard, and focus is first
    // checked 150 ms later. When activateWindow reports no such window, waitedMs starts at
    // focusWaitMs, so the keystroke goes out at the first check.
    QTimer::singleShot(activateDelayMs, this, [this, target, snapshot, respond] {
        // A window that has gone is skipped; the keystroke then reaches whatever has the focus.
        const bool exists = PasteHelper::activateWindow(target, XCB_CURRENT_TIME);
        QTimer::singleShot(keystrokeDelayMs, this, [this, target, snapshot, respond, exists] {
            pasteWhenFocused(target, snapshot, respond, exists ? 0 : focusWaitMs);
        });
    });
}

void QuickSearchHost::pasteWhenFocused(xcb_window_t target, std::shared_ptr<QMimeData> snapshot,
                                       const bridge::MethodChannel::Responder &respond, int waitedMs)
{
    constexpr int pollMs = 20;
    const bool focused = PasteHelper::hasInputFocus(target);
    // Polls every 20 ms until the target has focus or focusWaitMs is used up. A target focused at
    // the fourth check gives waitedMs 60 and logs 60 ms late; one never focused is checked 76
    // times, from 0 to 1500.
    if (!focused && waitedMs < focusWaitMs) {
        QTimer::singleShot(pollMs, this, [=, this] { pasteWhenFocused(target, snapshot, respond, waitedMs + pollMs); });
        return;
    }
    if (!focused && waitedMs > 0)
        nativeLog(QStringLiteral("QuickSearch: the target window did not take the keyboard; pasting into the focused window"));
    else if (waitedMs > 0)
        nativeLog(QStringLiteral("QuickSearch: the target window took the keyboard %1 ms late").arg(waitedMs));
    // The caller hears the keystroke's result here, before the clipboard is restored 350 ms later.
    respond(MethodResult::success(PasteHelper::pasteToWindow(target, pasteShiftClasses())));
    QTimer::singleShot(restoreDelayMs, this, [this, snapshot] {
        // With nothing kept, the pasted clip stays on the clipboard.
        if (!snapshot->formats().isEmpty()) {
            // The snapshot is copied into a new object because the clipboard takes ownership of
            // what it is given, while the snapshot stays shared.
            auto restored = std::make_unique<QMimeData>();
            for (const QString &format : snapshot->formats())
                restored->setData(format, snapshot->data(format));
            QGuiApplication::clipboard()->setMimeData(restored.release(), QClipboard::Clipboard);
        }
        if (clipboard_)
            clipboard_->resumeMonitoringAfterCopy();
    });
}
