#pragma once

namespace bridge {
class Engine;
}

// Start-up of the two engines: everything before the first screen, in order, then the root view.
void startMainEngine(bridge::Engine &engine);
void startPanelEngine(bridge::Engine &engine);
