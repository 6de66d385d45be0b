#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>

#include <optional>

// The X connection the Qt application already holds, with the few helpers the host needs.
namespace X11Connection {

// Null when the application does not run on X11.
xcb_connection_t *connection();
// Each helper works on the application's connection unless it is given another one.
xcb_window_t rootWindow(xcb_connection_t *c = connection());
xcb_atom_t atom(const char *name, xcb_connection_t *c = connection());
// A window property read whole; nothing when absent.
std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                   xcb_connection_t *c = connection());
std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char *name, xcb_connection_t *c = connection());
// The window the window manager reports as active (_NET_ACTIVE_WINDOW), XCB_NONE when none is.
xcb_window_t activeWindow(xcb_connection_t *c = connection());
// The window the server gives the keyboard to now (it may be PointerRoot or XCB_NONE).
xcb_window_t inputFocus(xcb_connection_t *c = connection());
// The process id of the client that made a window, through the X-Resource extension; nothing
// for a client on another machine or a server without the extension.
std::optional<quint32> clientPid(xcb_window_t window, xcb_connection_t *c = connection());

} // namespace X11Connection
