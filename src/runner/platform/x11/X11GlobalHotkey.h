#pragma once

#include "platform/HotkeyKeys.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>

// One global hotkey grabbed on the root window, in every state of the lock keys (CapsLock, NumLock,
// ScrollLock where it is a modifier), so that it fires whatever the lock keys say. Emits triggered()
// once per press (key repeat is ignored).
//
// A hotkey that opens a window for typing holds the keyboard when it fires: the display keeps every
// key typed after it until releaseKeyboard() (or the hold limit at most), so that the window can take
// the keyboard first and no letter typed right after the hotkey reaches the window below.
class X11GlobalHotkey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    enum class KeysAfterPress { PassOn, Hold };
    static constexpr int defaultHoldLimitMs = 1500;

    explicit X11GlobalHotkey(KeysAfterPress keysAfterPress, QObject *parent = nullptr);
    ~X11GlobalHotkey() override;

    // Grabs the key; false when the display refused (another client holds it) or the key is
    // missing from the keyboard map. A previous grab is released first.
    bool grab(std::uint32_t keysym, HotkeyKeys::Modifiers modifiers);
    void release();
    // Lets the keys held since the hotkey fired go on to the window that has the focus now.
    void releaseKeyboard();
    void setHoldLimitMs(int ms) { holdLimit_->setInterval(ms); }
    bool isGrabbed() const { return keycode_ != 0; }
    // The X modifier mask the grab uses (without lock keys), for logs.
    std::uint16_t modifierMask() const { return mask_; }
    xcb_keycode_t keycode() const { return keycode_; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void triggered();

private:
    std::uint16_t lockMask() const;

    const KeysAfterPress keysAfterPress_;
    xcb_keycode_t keycode_ = 0;
    std::uint16_t mask_ = 0;
    std::uint16_t ignoredMask_ = 0;
    xcb_timestamp_t lastRelease_ = 0;
    QTimer *holdLimit_;
    QElapsedTimer held_;
};
