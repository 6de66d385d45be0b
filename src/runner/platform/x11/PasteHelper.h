#pragma once

#include <QStringList>

#include <xcb/xcb.h>

// Posts the paste keystroke into another application's window, as the user's own key press would
// arrive, through the XTest extension of the X11 display. It holds no state.
namespace PasteHelper {

// Whether keystrokes can be posted for other applications: an X11 display that offers XTest.
// (Under Wayland nothing may type into other applications.)
bool isTrusted();

// Asks the window manager to activate the window, as a pager does (source indication 2), so that
// focus stealing prevention lets it through; time is the user's event that asked for it.
// False when there is no display or no such window.
bool activateWindow(xcb_window_t window, xcb_timestamp_t time);

// Whether the keyboard focus is in the window or in one of its subwindows.
bool hasInputFocus(xcb_window_t window);

// The window's WM_CLASS instance and class names; empty when it has none.
QStringList windowClasses(xcb_window_t window);

// Ctrl+Shift+V for a window whose WM_CLASS instance or class is among shiftClasses (terminals,
// compared without regard to case), Ctrl+V otherwise.
bool wantsShiftPaste(const QStringList &windowClasses, const QStringList &shiftClasses);

// Releases every modifier key the user still holds (the hotkey's Super and Shift, say), then
// posts the paste combination for the window to whatever has the keyboard focus. False, with
// nothing posted, when the display has no XTest.
bool pasteToWindow(xcb_window_t window, const QStringList &shiftClasses);

} // namespace PasteHelper
