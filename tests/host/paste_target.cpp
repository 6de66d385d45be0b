/*
 * Runs a paste target as its own X client. The constructor connects, creates a window with the
 * given WM_CLASS that listens for key presses, interns the clipboard atoms and starts an
 * EventThread that calls handle. A key press either appends a printable character to typed_ or,
 * for Ctrl+V, notes the modifiers and asks the CLIPBOARD owner for UTF8_STRING. The later
 * SelectionNotify reaches receive, which records a Paste; callers read typed_ and pastes_ under
 * mutex_.
 */
#include "paste_target.h"

#include <cstdlib>

PasteTarget::PasteTarget(const QByteArray &wmInstance, const QByteArray &wmClass)
{
    connection_ = xcb_connect(nullptr, nullptr);
    window_ = test_window::create(connection_, wmInstance, wmClass, XCB_EVENT_MASK_KEY_PRESS, 300, 300);
    clipboard_ = test_window::atom(connection_, "CLIPBOARD");
    utf8_ = test_window::atom(connection_, "UTF8_STRING");
    property_ = test_window::atom(connection_, "PASTE_TARGET_PROPERTY");
    symbols_ = xcb_key_symbols_alloc(connection_);
    // Started last, since handle uses the atoms and key symbols set up above.
    events_ = std::make_unique<test_window::EventThread>(connection_, [this](xcb_generic_event_t *event) { handle(event); });
}

PasteTarget::~PasteTarget()
{
    // The thread is stopped before the key symbols and connection it uses are freed.
    events_.reset();
    xcb_key_symbols_free(symbols_);
    xcb_disconnect(connection_);
}

bool PasteTarget::activate() const
{
    return test_window::activate(window_);
}

QList<PasteTarget::Paste> PasteTarget::pastes() const
{
    std::lock_guard lock(mutex_);
    return pastes_;
}

QByteArray PasteTarget::typed() const
{
    std::lock_guard lock(mutex_);
    return typed_;
}

void PasteTarget::handle(xcb_generic_event_t *event)
{
    const auto type = event->response_type & ~0x80;
    if (type == XCB_KEY_PRESS) {
        const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        // Column 0 is the unshifted keysym, so Ctrl+Shift+V still reads as v.
        const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols_, press->detail, 0);
        // In 0x20 to 0x7e a keysym equals its printable ASCII character, so the cast gives the
        // typed character.
        if (!(press->state & XCB_MOD_MASK_CONTROL) && keysym >= 0x20 && keysym <= 0x7e) {
            std::lock_guard lock(mutex_);
            typed_.append(char(keysym));
        } else if (keysym == 'v' && (press->state & XCB_MOD_MASK_CONTROL)) {
            pendingShift_ = press->state & XCB_MOD_MASK_SHIFT;
            // Lock and Mod2 are masked out, so those bits alone never count as other modifiers.
            pendingOthers_ = press->state & ~(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
            // The key press's time stamp serves as the time of the clipboard request.
            xcb_convert_selection(connection_, window_, clipboard_, utf8_, property_, press->time);
            xcb_flush(connection_);
        }
    } else if (type == XCB_SELECTION_NOTIFY) {
        receive(event);
    }
}

void PasteTarget::receive(xcb_generic_event_t *event)
{
    const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
    // Takes the modifiers of the latest Ctrl+V; a None property leaves the text empty.
    Paste paste{{}, pendingShift_, pendingOthers_};
    if (notify->property != XCB_NONE)
        paste.text = test_window::takeProperty(connection_, window_, notify->property);
    std::lock_guard lock(mutex_);
    pastes_.append(paste);
}
