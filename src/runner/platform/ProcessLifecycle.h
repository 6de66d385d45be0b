#pragma once

// What the process needs from its surroundings before and around the event loop.
namespace ProcessLifecycle {

// True when the app can draw: the X display in DISPLAY answers, or Qt is told to use a platform
// other than X11 (-platform, QT_QPA_PLATFORM).
bool hasGraphicalSession(int argc, char **argv);

// Ends the event loop on SIGTERM, SIGINT and SIGHUP instead of dying, so that everything is torn
// down in order (the single-instance socket file is removed). Call once, after the application
// object exists.
void quitOnTerminationSignals();

// Replaces the process with a fresh run of the same executable and arguments; returns only when
// that fails.
void restart(char **argv);

} // namespace ProcessLifecycle
