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

int command(int argc, char **argv)
{
    return runCommandLine(argc, argv);
}

} // namespace copyloom::entries
