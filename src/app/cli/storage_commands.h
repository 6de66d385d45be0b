#pragma once

#include <QStringList>

// Headless commands over the user's clip database (opening it upgrades an older file):
//   list [--limit N] [--board ID | --pinned | --trash] [--json]
//   search QUERY [--json]
//   boards [--json]
// args[0] is the command. Returns the exit code, or -1 when args[0] is none of these commands.
int runStorageCommand(const QStringList &args);
