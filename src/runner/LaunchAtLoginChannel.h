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
    // Present and not marked Hidden=true.
    static bool isEnabled();
    // Empty on success, else the system's message.
    static QString enable();
    static QString disable();

private:
    bridge::MethodChannel channel_;
};
