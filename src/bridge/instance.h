#pragma once

#include <QString>

namespace bridge {

// The local socket over which a second launch, or a headless command that changed the data,
// talks to the running instance of this user session. One line per request:
//   "activate"  bring the main window to the front
//   "refresh"   reload the lists of both engines
//   "syncChanged"  the sync settings changed: read them afresh
QString instanceSocketName();

} // namespace bridge
