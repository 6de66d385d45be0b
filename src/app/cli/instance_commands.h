#pragma once

#include "cli/command_syntax.h"

// Commands on one stored clip, given by its id (as `list` shows it):
//   copy ID              the running instance puts the clip back on the clipboard
//   delete [--forever] ID
//   pin ID | unpin ID
//   panel | quick-paste | quick-share   the running instance shows that window
// The data-changing ones work headless and then tell a running instance to reload its lists.
int copyCommand(const ParsedCommand &command);
int deleteCommand(const ParsedCommand &command);
int pinCommand(const ParsedCommand &command);
int unpinCommand(const ParsedCommand &command);
int panelCommand(const ParsedCommand &command);
int quickPasteCommand(const ParsedCommand &command);
int quickShareCommand(const ParsedCommand &command);

// After a headless change of the data: asks a running instance to reload; none running is fine.
void tellRunningInstanceToRefresh();
