#pragma once

#include "bridge/entries.h"

#include <QStringList>

// The headless command line, given the host channels a command may call (the cloud record
// store). Returns the exit code, or -1 when the arguments name no command and the app itself
// should start.
int runCommandLine(int argc, char **argv, const copyloom::entries::CommandHost &host = {});

// One command, args[0] being its name, within a running Qt application; -1 when args[0] names
// no command.
int runCommand(const QStringList &args);
