#pragma once

#include "cli/command_syntax.h"

// Headless commands over the user's clip database (opening it upgrades an older file):
//   list [--limit N] [--board ID | --pinned | --trash] [--json]
//   search [--limit N] [--json] QUERY
//   boards [--json] | boards create [--json] NAME
int listCommand(const ParsedCommand &command);
int searchCommand(const ParsedCommand &command);
int boardsCommand(const ParsedCommand &command);
