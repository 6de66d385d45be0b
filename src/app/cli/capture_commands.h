#pragma once

#include "cli/command_syntax.h"

#include <QtGlobal>

// Headless capture and preference commands over the user's data:
//   add [--board ID] [--json] [TEXT]   capture TEXT (standard input when absent) as a copy would be
//   config get KEY | config set KEY VALUE | config list [--json]
int addCommand(const ParsedCommand &command);
int configCommand(const ParsedCommand &command);

// The largest text a capture takes, in UTF-8 bytes, as the clipboard watcher's limit.
inline constexpr qsizetype maxCapturedTextBytes = 10 * 1024 * 1024;
