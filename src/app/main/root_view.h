#pragma once

namespace bridge {
class Engine;
}

enum class RootView { dashboard, panel };

// Creates the engine's root view inside the engine's window.
void loadRootView(bridge::Engine &engine, RootView view);
