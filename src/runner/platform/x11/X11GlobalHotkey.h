#pragma once

#include "platform/HotkeyKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>

// One global hotkey grabbed on the root window, in every state of the lock keys (CapsLock, NumLock,
// ScrollLock where it is a modifier), so that it fires whatever the lock keys say. Emits triggered() once per press (key repeat is ignored).
class X11GlobalHotkey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11GlobalHotkey(QObject *parent = nullptr);
    ~X11GlobalHotkey() override;

    // Grabs the key; false when the display refused (another client holds it) or the key is
    // missing from the keyboard map. A previous grab is released first.
    bool grab(std::uint32_t keysym, HotkeyKeys::Modifiers modifiers);
    void release();
    bool isGrabbed() const { return keycode_ != 0; }
    // The X modifier mask the grab uses (without lock keys), for logs.
    std::uint16_t modifierMask() const { return mask_; }
    xcb_keycode_t keycode() const { return keycode_; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void triggered();

private:
    std::uint16_t lockMask() const;

    xcb_keycode_t keycode_ = 0;
    std::uint16_t mask_ = 0;
    std::uint16_t ignoredMask_ = 0;
    xcb_timestamp_t lastRelease_ = 0;
};
