#pragma once

#include <QVariantMap>

namespace bridge {
class Engine;
}
class EngineContext;

enum class RootView { dashboard, panel };

// Creates the engine's root view inside the engine's window, handing it what it shows as its
// initial properties (with the given ones).
void loadRootView(bridge::Engine &engine, EngineContext &context, RootView view, const QVariantMap &extraProperties = {});
