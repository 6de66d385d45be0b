#pragma once

#include "bridge/method_channel.h"

#include <QString>

// Starts Copyloom at login through the XDG autostart entry $XDG_CONFIG_HOME/autostart/copyloom.desktop,
// on the main engine's "com.snipwell/launchAtLogin" channel. The entry is asked afresh at every call.
class LaunchAtLoginChannel
{
public:
    explicit LaunchAtLoginChannel(bridge::Messenger *mainMessenger);

    static QString autostartEntryPath();
    // Present, not marked Hidden=true and not switched off with X-GNOME-Autostart-enabled=false.
    static bool isEnabled();
    // Empty on success, else the system's message.
    static QString enable();
    static QString disable();

    // The Exec value that starts the program: quoted and escaped as the desktop entry format asks
    // when the path holds a blank or another reserved character.
    static QString execValue(const QString &program);

private:
    bridge::MethodChannel channel_;
};
