#pragma once

#include <QStringList>

// The headless command line. Returns the exit code, or -1 when the arguments name no command
// and the app itself should start.
int runCommandLine(int argc, char **argv);

// One command, args[0] being its name, within a running Qt application; -1 when args[0] names
// no command.
int runCommand(const QStringList &args);
