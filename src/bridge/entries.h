#pragma once

// The entries of the App library. The host links the library and calls these; it includes no
// other App header, and App includes no host header.

#include <functional>
#include <memory>

namespace bridge {
class Engine;
class Messenger;
}

namespace copyloom::entries {

// What the host lends a headless command: its channel handlers that need no display (the cloud
// record store), installed on the messenger the command talks through. The returned object owns
// them; the command drops it before it ends.
struct CommandHost
{
    std::function<std::shared_ptr<void>(bridge::Messenger *)> installChannels;
};

// Starts the dashboard in the main engine. Returns once start-up has been set going.
void main(bridge::Engine &engine);
// Starts the panel engine; it draws nothing until the host announces the panel.
void panelMain(bridge::Engine &engine);
// Runs a headless command line ("classify", "list", ...). Returns the exit code, or -1 when the
// arguments name no command and the app itself should start.
int command(int argc, char **argv, const CommandHost &host = {});

// The code App ends the event loop with to have the host start the process afresh, with the
// same arguments (after it has moved a damaged file aside, say).
inline constexpr int restartExitCode = 75;

} // namespace copyloom::entries
