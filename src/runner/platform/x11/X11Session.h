#pragma once

#include "platform/DesktopSession.h"

#include <xcb/xcb.h>

// The desktop session of an X11 display, read through the window manager's EWMH properties.
class X11Session : public DesktopSession
{
public:
    WindowApplication activeApplication() override;
    QStringList runningApplications() override;
    bool clipboardHasOwner() override;

    // The application a top-level window belongs to.
    static WindowApplication applicationOfWindow(xcb_window_t window);
};
