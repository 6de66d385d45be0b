#pragma once

#include "cli/command_syntax.h"

// Sync between computers through the user's PostgreSQL database, with or without a running
// instance (which is told to read the settings afresh):
//   sync setup URL     the database password and then the sync passphrase are read from standard
//                      input, one per line, or asked for without echo on a terminal; set-up
//                      refuses a passphrase that does not match the database's, and stores nothing
//   sync status [--json]   off, unreachable (with the reason) or on, with the records on the server
//   sync now           one download and merge; prints how many clips were imported
//   sync off           clears the URL and both secrets
int syncCommand(const ParsedCommand &command);
