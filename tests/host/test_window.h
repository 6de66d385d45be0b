#pragma once

#include <QByteArray>
#include <QStringList>

#include <xcb/xcb.h>

#include <atomic>
#include <functional>
#include <thread>

// Helpers for X clients that tests run on connections of their own, standing in for other
// applications.
namespace test_window {

// A mapped top-level window with the given WM_CLASS that receives the given events.
xcb_window_t create(xcb_connection_t *c, const QByteArray &wmInstance, const QByteArray &wmClass, uint32_t events,
                    int16_t x, int16_t y);
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name);
// Runs xdotool with these arguments: the pointer and keyboard of a user. True when it succeeded.
bool xdotool(const QStringList &args);
// Makes the window the active one (through the window manager) and waits until it is.
bool activate(xcb_window_t window);
// The value of a window's property, which is deleted as it is read (a selection's answer).
QByteArray takeProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property);

// Hands each event of a client's connection to `handle` on a thread of its own, until it goes.
class EventThread
{
public:
    EventThread(xcb_connection_t *c, std::function<void(xcb_generic_event_t *)> handle);
    ~EventThread();

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace test_window
