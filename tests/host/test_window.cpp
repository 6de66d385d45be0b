#include "test_window.h"

#include <QProcess>

#include <cstdlib>

namespace test_window {

xcb_window_t create(xcb_connection_t *c, const QByteArray &wmInstance, const QByteArray &wmClass, uint32_t events,
                    int16_t x, int16_t y)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, 300, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const QByteArray wmClassValue = wmInstance + '\0' + wmClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClassValue.size()), wmClassValue.constData());
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

bool activate(xcb_window_t window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

} // namespace test_window
