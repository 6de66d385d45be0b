/*
 * Posts Ctrl+V or Ctrl+Shift+V into other X11 clients through XTest, on the shared X11Connection,
 * and offers the window queries a paste needs. isTrusted rules out Wayland sessions and displays
 * without XTest, activateWindow asks the window manager for activation through a root client
 * message, and hasInputFocus walks the window tree upward from the focused window. pasteToWindow
 * checks isTrusted itself, chooses the shift variant from windowClasses and wantsShiftPaste,
 * releases held modifiers, sends the chord, and ends with a round trip. Every xcb reply is
 * released with std::free.
 */
#include "platform/x11/PasteHelper.h"

#include "platform/x11/X11Connection.h"

#include <QtGlobal>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr xcb_keysym_t controlLeft = 0xffe3;
constexpr xcb_keysym_t shiftLeft = 0xffe1;
constexpr xcb_keysym_t letterV = 0x0076;

// The keycodes of the modifier keys that are down now.
std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t *c)
{
    std::vector<xcb_keycode_t> held;
    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    xcb_get_modifier_mapping_reply_t *mapping = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (keymap && mapping) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping);
        // The modifier map holds keycodes_per_modifier slots for each of eight modifiers, with
        // zero in unused slots.
        const int count = 8 * mapping->keycodes_per_modifier;
        for (int i = 0; i < count; ++i) {
            const xcb_keycode_t code = codes[i];
            // Each keycode is one bit of the keymap: byte code / 8, bit code % 8; for example,
            // keycode 37 is byte 4, bit 5.
            if (code && (keymap->keys[code / 8] & (1 << (code % 8))))
                held.push_back(code);
        }
    }
    // Both replies are freed whether or not either request failed, since free of null does
    // nothing.
    std::free(keymap);
    std::free(mapping);
    return held;
}

void fakeKey(xcb_connection_t *c, uint8_t type, xcb_keycode_t code)
{
    // No delay; the root window and coordinates only matter for pointer motion and are left zero.
    xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

} // namespace

namespace PasteHelper {

bool isTrusted()
{
    // Under a Wayland session the app may still reach XWayland, whose XTest types only into other
    // X clients: pasting into the session's own applications is not possible there.
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return false;
    // XTest must be present on the display, otherwise no fake input can be posted.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_test_id);
    return extension && extension->present;
}

bool activateWindow(xcb_window_t window, xcb_timestamp_t time)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || window == XCB_NONE)
        return false;
    // The attributes request only checks that the window still exists; no reply means it is gone.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return false;
    std::free(attributes);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    // An EWMH _NET_ACTIVE_WINDOW message, sent to the root with the substructure masks so that the
    // window manager receives it.
    event.type = X11Connection::atom("_NET_ACTIVE_WINDOW", c);
    event.data.data32[0] = 2; // a pager's request
    event.data.data32[1] = time;
    event.data.data32[2] = XCB_NONE; // no window of ours is active
    xcb_send_event(c, 0, X11Connection::rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    // True only means the request was sent; whether the window manager honours it is not awaited.
    return true;
}

bool hasInputFocus(xcb_window_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || window == XCB_NONE)
        return false;
    xcb_window_t at = X11Connection::inputFocus(c);
    // None and PointerRoot (0 and 1) are no window; climb from the focused window to the root.
    while (at > XCB_INPUT_FOCUS_POINTER_ROOT) {
        if (at == window)
            return true;
        // The walk ends at the root's direct child: a parent equal to the root, or a failed query,
        // turns the next step into None.
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
        const xcb_window_t parent = tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
        std::free(tree);
        at = parent;
    }
    return false;
}

QStringList windowClasses(xcb_window_t window)
{
    const auto value = X11Connection::property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!value)
        return {};
    // Two NUL-terminated strings: the instance name, then the class name.
    QStringList names;
    // Empty parts, such as the one after the final NUL, are dropped.
    for (const QByteArray &part : value->split('\0')) {
        if (!part.isEmpty())
            names.append(QString::fromLocal8Bit(part));
    }
    return names;
}

bool wantsShiftPaste(const QStringList &windowClasses, const QStringList &shiftClasses)
{
    for (const QString &name : windowClasses) {
        // Window names are trimmed before matching; the entries of shiftClasses are matched as
        // they stand, ignoring case.
        if (shiftClasses.contains(name.trimmed(), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool pasteToWindow(xcb_window_t window, const QStringList &shiftClasses)
{
    if (!isTrusted())
        return false;
    xcb_connection_t *c = X11Connection::connection();
    // Keycodes come from the current keyboard mapping; a keysym with no key gives 0, and the paste
    // is then abandoned before any event is sent.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    auto keycode = [symbols](xcb_keysym_t keysym) -> xcb_keycode_t {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    };
    const xcb_keycode_t control = keycode(controlLeft);
    const xcb_keycode_t shift = keycode(shiftLeft);
    const xcb_keycode_t v = keycode(letterV);
    xcb_key_symbols_free(symbols);
    if (!control || !v || !shift)
        return false;

    // Releasing held modifiers first keeps, say, the hotkey's Super out of the posted combination;
    // they are not pressed again afterwards.
    for (xcb_keycode_t held : heldModifierKeys(c))
        fakeKey(c, XCB_KEY_RELEASE, held);
    const bool withShift = wantsShiftPaste(windowClasses(window), shiftClasses);
    // Presses Control, Shift and V and releases them in reverse order, the way a user's own chord
    // arrives.
    fakeKey(c, XCB_KEY_PRESS, control);
    if (withShift)
        fakeKey(c, XCB_KEY_PRESS, shift);
    fakeKey(c, XCB_KEY_PRESS, v);
    fakeKey(c, XCB_KEY_RELEASE, v);
    if (withShift)
        fakeKey(c, XCB_KEY_RELEASE, shift);
    fakeKey(c, XCB_KEY_RELEASE, control);
    // A round trip: the server has taken every key event before the caller goes on.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace PasteHelper
