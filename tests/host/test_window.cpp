/*
 * Gives host tests X clients of their own over raw XCB. create maps a top-level window with a
 * WM_CLASS, atom and takeProperty make blocking round trips, and xdotool and activate drive input
 * through an external process. EventThread polls one connection on a thread of its own and passes
 * each event to a callback until it is destroyed.
 */
#include "test_window.h"

#include <QProcess>

#include <chrono>
#include <cstdlib>

namespace test_window {

xcb_window_t create(xcb_connection_t *c, const QByteArray &wmInstance, const QByteArray &wmClass, uint32_t events,
                    int16_t x, int16_t y)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, 300, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    // WM_CLASS is two NUL-terminated strings, instance first: "term" and "Term" give the 10 bytes
    // term\0Term\0.
    const QByteArray wmClassValue = wmInstance + '\0' + wmClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClassValue.size()), wmClassValue.constData());
    xcb_map_window(c, window);
    // XCB buffers requests, so without the flush the window may not exist or be mapped when the
    // caller acts on it.
    xcb_flush(c);
    return window;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    // only_if_exists is 0, so a missing atom is created; a failed request gives a null reply and
    // the result 0.
    const xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

bool activate(xcb_window_t window)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

QByteArray takeProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    // The length is counted in 32-bit units, so at most 1<<22 units (16 MiB) are read; the delete
    // flag of 1 asks the server to remove the property as part of the read.
    auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 22), nullptr);
    const QByteArray value =
        reply ? QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply)) : QByteArray();
    std::free(reply);
    return value;
}

// stop_ is declared before thread_, so it is already false when the thread first reads it.
EventThread::EventThread(xcb_connection_t *c, std::function<void(xcb_generic_event_t *)> handle)
    : thread_([this, c, handle = std::move(handle)] {
          while (!stop_) {
              xcb_generic_event_t *event = xcb_poll_for_event(c);
              if (!event) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  continue;
              }
              handle(event);
              // The event is freed as soon as handle returns, so handle must not keep the pointer.
              std::free(event);
          }
      })
{
}

EventThread::~EventThread()
{
    stop_ = true;
    // The loop sees stop_ within one poll or one 2 ms sleep, but a handle call still running holds
    // up the join.
    thread_.join();
}

} // namespace test_window
