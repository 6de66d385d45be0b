#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// Helpers for X clients that tests run on connections of their own, standing in for other
// applications.
namespace test_window {

// A mapped top-level window with the given WM_CLASS that receives the given events.
xcb_window_t create(xcb_connection_t *c, const QByteArray &wmInstance, const QByteArray &wmClass, uint32_t events,
                    int16_t x, int16_t y);
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name);
// Makes the window the active one (through the window manager) and waits until it is.
bool activate(xcb_window_t window);

} // namespace test_window
