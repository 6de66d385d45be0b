/*
 * Wraps the XCB connection that Qt's X11 platform already opened and answers small blocking
 * queries on it: the root window, atoms, window properties, the active and focused window, and the
 * process behind a window. Each query sends one request, waits for its reply and frees the reply
 * with free(). With no connection every helper gives an empty answer, XCB_NONE or nothing, either
 * directly or through the helpers it calls.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>

#include <xcb/res.h>

#include <cstdlib>
#include <cstring>

namespace X11Connection {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    if (!c)
        return XCB_NONE;
    // The root of the first screen the server lists in its setup.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(const char *name, xcb_connection_t *c)
{
    if (!c)
        return XCB_NONE;
    // only_if_exists is 0, so an unknown name is created rather than answered with XCB_NONE; the
    // length is passed because XCB reads no terminator.
    auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, xcb_connection_t *c)
{
    if (!c || window == XCB_NONE)
        return std::nullopt;
    // The length is counted in 32-bit units, so at most 256 KiB is read; delete is 0, so the
    // property stays on the window.
    auto cookie = xcb_get_property(c, 0, window, property, type, 0, 1 << 16);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    // XCB_NONE as the type means the property is absent; present with another type, the server
    // gives its real type and no bytes, which yields an empty array.
    if (reply->type != XCB_NONE)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char *name, xcb_connection_t *c)
{
    const auto data = property(window, atom(name, c), XCB_ATOM_WINDOW, c);
    // Empty or short data, as from a type mismatch, gives nothing; of a longer list only the first
    // window id is used.
    if (!data || data->size() < int(sizeof(xcb_window_t)))
        return std::nullopt;
    xcb_window_t w;
    std::memcpy(&w, data->constData(), sizeof w);
    return w;
}

xcb_window_t activeWindow(xcb_connection_t *c)
{
    return windowProperty(rootWindow(c), "_NET_ACTIVE_WINDOW", c).value_or(XCB_NONE);
}

xcb_window_t inputFocus(xcb_connection_t *c)
{
    if (!c)
        return XCB_NONE;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

std::optional<quint32> clientPid(xcb_window_t window, xcb_connection_t *c)
{
    if (!c || window == XCB_NONE)
        return std::nullopt;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // Asks only for the local process id of the client that created this window's resource.
    xcb_res_client_id_spec_t clientId{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t *reply =
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &clientId), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<quint32> pid;
    // Value lengths count 32-bit items; when several ids carry the pid mask, the last one wins.
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
            pid = *xcb_res_client_id_value_value(it.data);
    }
    std::free(reply);
    return pid;
}

} // namespace X11Connection
