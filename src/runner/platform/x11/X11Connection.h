#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>

#include <optional>

// The X connection the Qt application already holds, with the few helpers the host needs.
namespace X11Connection {

// Null when the application does not run on X11.
xcb_connection_t *connection();
xcb_window_t rootWindow();
xcb_atom_t atom(const char *name);
// A window property read whole; nothing when absent.
std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char *name);

} // namespace X11Connection
