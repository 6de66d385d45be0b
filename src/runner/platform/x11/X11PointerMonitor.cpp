/*
 * Reports left and right button presses that land outside this application's windows anywhere on
 * the display. start() checks for XInput, selects raw button presses on the root window for all
 * master devices and installs the native event filter; stop() undoes both. The filter only spots
 * the press and defers handlePress(), which walks the windows under the pointer and emits
 * pressedOutside() unless one of them is a window of this application. running_ gates the filter
 * and the deferred handler alike.
 */
#include "platform/x11/X11PointerMonitor.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xinput.h>

#include <cstdlib>

namespace {

constexpr quint32 leftButton = 1;
constexpr quint32 rightButton = 3;

// The window under the pointer at every depth, from the top-level frame down to the innermost child.
QList<xcb_window_t> windowsUnderPointer(xcb_connection_t *c)
{
    QList<xcb_window_t> path;
    xcb_window_t window = X11Connection::rootWindow(c);
    // Each query_pointer gives the child of the current window that holds the pointer; the walk
    // ends at XCB_NONE or after 16 levels. The root itself is not in the path.
    for (int depth = 0; window != XCB_NONE && depth < 16; ++depth) {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr);
        if (!reply)
            break;
        window = reply->child;
        std::free(reply);
        if (window != XCB_NONE)
            path.append(window);
    }
    return path;
}

} // namespace

X11PointerMonitor::X11PointerMonitor(QObject *parent) : QObject(parent) {}

X11PointerMonitor::~X11PointerMonitor()
{
    stop();
}

bool X11PointerMonitor::start()
{
    // Starting twice keeps the first selection and filter.
    if (running_)
        return true;
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return false;
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!xinput || !xinput->present)
        return false;
    // The opcode is what later tells XInput's generic events from those of other extensions.
    xinputOpcode_ = xinput->major_opcode;
    // On failure neither the filter nor running_ is set, so stop() later does nothing.
    if (!select(true))
        return false;
    QCoreApplication::instance()->installNativeEventFilter(this);
    running_ = true;
    return true;
}

void X11PointerMonitor::stop()
{
    if (!running_)
        return;
    // Cleared first, so a handlePress() already queued returns without emitting.
    running_ = false;
    select(false);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11PointerMonitor::select(bool on)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return false;
    // Raw events come only through the root window and only for master devices; this selection
    // is this client's own for that device, apart from what the toolkit selects.
    struct
    {
        xcb_input_event_mask_t head;
        // mask_len 1 in the head means one 32-bit word of bits follows it directly; all zero bits
        // remove the selection.
        quint32 bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? quint32(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, X11Connection::rootWindow(c), 1, &mask.head));
    const bool ok = !error;
    std::free(error);
    return ok;
}

bool X11PointerMonitor::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!running_ || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
    if (generic->extension != xinputOpcode_ || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return false;
    const auto *press = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
    if (press->detail == leftButton || press->detail == rightButton) {
        // Asking the display where the pointer is waits for a reply: not inside the event filter.
        QTimer::singleShot(0, this, &X11PointerMonitor::handlePress);
    }
    // Every XInput raw button press is consumed, including the buttons that are not watched.
    return true; // the toolkit has no use for raw events
}

void X11PointerMonitor::handlePress()
{
    if (!running_)
        return;
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    for (xcb_window_t window : windowsUnderPointer(c)) {
        // A match at any depth counts, so a frame owned by the window manager does not hide one of
        // our windows inside it.
        if (belongsToApplication(window))
            return;
    }
    emit pressedOutside();
}

bool X11PointerMonitor::belongsToApplication(xcb_window_t window)
{
    const auto windows = QGuiApplication::allWindows();
    for (QWindow *w : windows) {
        // Windows without a native handle are skipped, since winId() would create one.
        if (w->handle() && xcb_window_t(w->winId()) == window)
            return true;
    }
    return false;
}
