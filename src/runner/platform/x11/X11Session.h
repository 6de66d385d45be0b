#pragma once

#include "platform/DesktopApplications.h"
#include "platform/DesktopSession.h"

#include <xcb/xcb.h>

// The desktop session of an X11 display, read through the window manager's EWMH properties.
class X11Session : public DesktopSession
{
public:
    WindowApplication activeApplication() override;
    QStringList runningApplications() override;
    bool clipboardHasOwner() override;

    // The application among the installed ones that a top-level window belongs to.
    static WindowApplication applicationOfWindow(xcb_window_t window, const QList<DesktopApplication> &installed);
};
