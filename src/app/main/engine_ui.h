#pragma once

namespace bridge {
class Engine;
}
class EngineContext;
class QQmlEngine;

// Makes an engine ready for the QML modules: their import path, the icon and clip image providers
// and its security context; its Theme (which follows the settings) blends colour changes where
// animated: the main window.
void prepareEngineUi(bridge::Engine &engine, EngineContext &context, bool animated);

// The part that needs no context: import path and image providers (tests load modules with it).
void prepareQmlEngine(QQmlEngine &qml);
