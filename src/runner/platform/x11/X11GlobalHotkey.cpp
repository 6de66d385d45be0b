/*
 * Grabs one key combination on the root window through the application's XCB connection and turns
 * its key events into triggered(). grab() turns the keysym into a keycode, finds which Mod bits
 * carry Alt and Super in the current keyboard map, and places one passive grab per on/off
 * combination of the lock modifiers. It stores keycode_, mask_ and ignoredMask_, which release()
 * and nativeEventFilter() then work from. With Hold the keyboard grab is synchronous, so the
 * server freezes keyboard events after each press until releaseKeyboard() or the holdLimit_ timer
 * thaws them.
 */
#include "platform/x11/X11GlobalHotkey.h"

#include "platform/NativeLog.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr xcb_keysym_t numLockKeysym = 0xff7f;
constexpr xcb_keysym_t scrollLockKeysym = 0xff14;
constexpr xcb_keysym_t altLeftKeysym = 0xffe9;
constexpr xcb_keysym_t superLeftKeysym = 0xffeb;

// Which modifier bit (Mod1..Mod5) carries the key with this keysym; fallback when none does.
std::uint16_t modifierBitFor(xcb_connection_t *c, xcb_key_symbols_t *symbols, xcb_keysym_t keysym, std::uint16_t fallback)
{
    // The mapping has eight rows (Shift, Lock, Control, Mod1..Mod5) of keycodes_per_modifier slots
    // each; row 3 is Mod1, so a key found in row 4 gives bit 1 << 4 = 16, which is Mod2. The first
    // Mod row holding the keysym wins.
    xcb_get_modifier_mapping_reply_t *reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return fallback;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    std::uint16_t bit = 0;
    for (int modifier = 3; modifier < 8 && !bit; ++modifier) { // Mod1 .. Mod5
        for (int i = 0; i < perModifier && !bit; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // Keycode 0 marks an empty slot; only the first four keysym columns of a key are
            // checked.
            for (int column = 0; code && column < 4; ++column) {
                if (xcb_key_symbols_get_keysym(symbols, code, column) == keysym) {
                    bit = std::uint16_t(1 << modifier);
                    break;
                }
            }
        }
    }
    std::free(reply);
    return bit ? bit : fallback;
}

// Every combination of the bits in mask, the empty one first.
std::vector<std::uint16_t> subsetsOf(std::uint16_t mask)
{
    // (subset - 1) & mask visits each nonzero subset once in falling order: mask 0b1010 gives 0,
    // 1010, 1000, 0010. n bits give 2^n entries.
    std::vector<std::uint16_t> subsets{0};
    for (std::uint16_t subset = mask; subset != 0; subset = (subset - 1) & mask)
        subsets.push_back(subset);
    return subsets;
}

} // namespace

X11GlobalHotkey::X11GlobalHotkey(KeysAfterPress keysAfterPress, QObject *parent)
    : QObject(parent), keysAfterPress_(keysAfterPress), holdLimit_(new QTimer(this))
{
    holdLimit_->setSingleShot(true);
    holdLimit_->setInterval(defaultHoldLimitMs);
    connect(holdLimit_, &QTimer::timeout, this, [this] {
        nativeLog(QStringLiteral("Hotkey: nothing took the keyboard in %1 ms; the keys typed meanwhile go on")
                      .arg(holdLimit_->interval()));
        releaseKeyboard();
    });
    // Installed for the whole lifetime; the filter ignores every event until a grab sets keycode_.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    // Ungrabbing comes before the filter goes, so no grabbed key is left without a handler.
    release();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint16_t X11GlobalHotkey::lockMask() const
{
    // CapsLock, NumLock and, where the keyboard map makes it a modifier, ScrollLock: a lock the
    // user left on must not make the hotkey dead.
    xcb_connection_t *c = X11Connection::connection();
    // A fresh symbol table each call, so a changed keyboard map is seen.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    // Lock is always ignored; NumLock falls back to Mod2 when no row holds it, and ScrollLock adds
    // nothing when it is not a modifier.
    const std::uint16_t mask = XCB_MOD_MASK_LOCK | modifierBitFor(c, symbols, numLockKeysym, XCB_MOD_MASK_2)
                               | modifierBitFor(c, symbols, scrollLockKeysym, 0);
    xcb_key_symbols_free(symbols);
    return mask;
}

bool X11GlobalHotkey::grab(std::uint32_t keysym, HotkeyKeys::Modifiers modifiers)
{
    release();
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return false;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    // Only the first keycode is grabbed when the keysym sits on several keys.
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t keycode = codes ? codes[0] : 0;
    std::free(codes);
    std::uint16_t mask = 0;
    if (modifiers.shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.alt)
        mask |= modifierBitFor(c, symbols, altLeftKeysym, XCB_MOD_MASK_1);
    if (modifiers.super)
        mask |= modifierBitFor(c, symbols, superLeftKeysym, XCB_MOD_MASK_4);
    xcb_key_symbols_free(symbols);
    if (keycode == 0)
        return false;

    // A lock bit that the hotkey itself uses (a keyboard map may put ScrollLock on Alt's bit) stays
    // part of the hotkey.
    const std::uint16_t locks = lockMask() & ~mask;
    // The pointer is never frozen; with Hold, each grabbed press freezes the keyboard until an
    // allow-events request.
    const std::uint8_t keyboardMode = keysAfterPress_ == KeysAfterPress::Hold ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC;
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : subsetsOf(locks))
        cookies.push_back(xcb_grab_key_checked(c, 1, X11Connection::rootWindow(), mask | variant, keycode,
                                               XCB_GRAB_MODE_ASYNC, keyboardMode));
    // All grabs are sent before any is checked, so the first check waits for the server once and
    // the rest find their answers ready.
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    // Stored even when refused, so release() can ungrab the variants that did succeed.
    keycode_ = keycode;
    mask_ = mask;
    ignoredMask_ = locks;
    if (refused) {
        release();
        return false;
    }
    return true;
}

void X11GlobalHotkey::release()
{
    xcb_connection_t *c = X11Connection::connection();
    // keycode_ 0 means nothing is grabbed, so a second release() does nothing.
    if (!c || keycode_ == 0)
        return;
    // Thawed first, so dropping the grab never leaves the keyboard frozen.
    releaseKeyboard();
    for (std::uint16_t variant : subsetsOf(ignoredMask_))
        xcb_ungrab_key(c, keycode_, X11Connection::rootWindow(), mask_ | variant);
    xcb_flush(c);
    keycode_ = 0;
}

void X11GlobalHotkey::releaseKeyboard()
{
    // The timer still runs only when a hold is pending, so only a real hold gets logged.
    if (holdLimit_->isActive())
        nativeLog(QStringLiteral("Hotkey: the keys typed after it waited %1 ms").arg(held_.elapsed()));
    holdLimit_->stop();
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    // Without a hold this does nothing.
    xcb_allow_events(c, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool X11GlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (keycode_ == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    // Clears the bit that marks events sent by another client, so those match as well.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Lock bits and the pointer-button bits are dropped before comparing: mask_ Control|Mod1
    // (0x0C) matches a state of 0x1C with NumLock on Mod2, since 0x10 is in ignoredMask_.
    if (key->detail != keycode_ || key->event != X11Connection::rootWindow()
        || (key->state & ~ignoredMask_ & 0xff) != mask_)
        return false;
    if (type == XCB_KEY_RELEASE) {
        lastRelease_ = key->time;
        return true;
    }
    // With Hold, every press of the grabbed key holds the keyboard. Key repeat sends a release and
    // a press with the same time stamp; only a real press counts, and a repeat lets the keys go.
    if (key->time == lastRelease_ && lastRelease_ != 0) {
        releaseKeyboard();
        return true;
    }
    if (keysAfterPress_ == KeysAfterPress::Hold) {
        held_.start();
        holdLimit_->start();
    }
    // Queued, so the slots run after the filter has returned and not inside native event handling.
    QMetaObject::invokeMethod(this, &X11GlobalHotkey::triggered, Qt::QueuedConnection);
    return true;
}
