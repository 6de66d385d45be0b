#pragma once

#include <QString>

namespace bridge {

// The preference naming the window classes (WM_CLASS instance or class names, comma-separated)
// into which Quick Paste types Ctrl+Shift+V instead of Ctrl+V, and its default: the terminal
// emulators, which take Ctrl+V as a control character.
inline const QString pasteShiftClassesKey = QStringLiteral("pref_paste_shift_classes");
inline const QString defaultPasteShiftClasses = QStringLiteral(
    "gnome-terminal-server,konsole,xterm,uxterm,urxvt,rxvt,kitty,alacritty,terminator,tilix,xfce4-terminal,"
    "mate-terminal,lxterminal,qterminal,st-256color,org.wezfurlong.wezterm,terminology,sakura,guake,tilda,"
    "yakuake,ptyxis,org.gnome.console,foot");

} // namespace bridge
