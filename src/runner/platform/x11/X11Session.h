#pragma once

#include "platform/DesktopApplications.h"
#include "platform/DesktopSession.h"

#include <xcb/xcb.h>

#include <optional>

// The desktop session of an X11 display, read through the window manager's EWMH properties.
class X11Session : public DesktopSession
{
public:
    WindowApplication activeApplication() override;
    QStringList runningApplications() override;

    // The application among the installed ones that a top-level window belongs to.
    static WindowApplication applicationOfWindow(xcb_window_t window, const QList<DesktopApplication> &installed,
                                                 xcb_connection_t *c);
    // The application that owns the clipboard through this window: the active window's when the
    // same process made both, else the owner window's class, else the desktop entry of the owner's
    // program, else its process name. The active window stands in only when the owner's process
    // cannot be known, and never when that window is this process's own.
    static WindowApplication applicationOfClipboardOwner(xcb_window_t owner, xcb_connection_t *c);
    // The process that made a window, as its _NET_WM_PID says.
    static std::optional<quint32> windowPid(xcb_window_t window, xcb_connection_t *c);
};
