#pragma once

#include <QStringList>

// Headless capture and preference commands over the user's data:
//   add [--board ID] [TEXT]     capture TEXT (standard input when absent) as a copy would be
//   config get KEY | config set KEY VALUE | config list
// args[0] is the command. Returns the exit code, or -1 when args[0] is none of these commands.
int runCaptureCommand(const QStringList &args);
