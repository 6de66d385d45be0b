/*
 * Maps the bridge's three entry points onto the app: the main engine's start-up, the panel
 * engine's start-up and the command line, each passed straight through.
 */
#include "bridge/entries.h"

#include "main/command_line.h"
#include "main/startup.h"

namespace copyloom::entries {

void main(bridge::Engine &engine)
{
    startMainEngine(engine);
}

void panelMain(bridge::Engine &engine)
{
    startPanelEngine(engine);
}

int command(int argc, char **argv, const CommandHost &host)
{
    return runCommandLine(argc, argv, host);
}

} // namespace copyloom::entries
