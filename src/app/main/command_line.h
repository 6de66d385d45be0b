#pragma once

#include "bridge/entries.h"

// The headless command line. Returns the exit code, or -1 when the arguments name no command
// and the app itself should start.
int runCommandLine(int argc, char **argv, const copyloom::entries::CommandHost &host = {});
