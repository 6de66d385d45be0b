#pragma once

namespace bridge {
class Engine;
}
class QQmlEngine;

// Makes an engine ready for the QML modules: their import path, the icon and clip image
// providers, and its Theme following the theme mode and font scale settings (blending colour
// changes where animated: the main window).
void prepareEngineUi(bridge::Engine &engine, bool animated);

// The part that needs no settings: import path and image providers (tests load modules with it).
void prepareQmlEngine(QQmlEngine &qml);
