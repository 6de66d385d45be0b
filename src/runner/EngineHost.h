#pragma once

#include "bridge/engine.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>
#include <memory>

// The two App entries, as the executable links them; tests pass their own.
struct AppEntries
{
    std::function<void(bridge::Engine &)> runMain;
    std::function<void(bridge::Engine &)> runPanel;
};

// One UI engine with its QML engine and the window it draws into. The window is made at once, or
// (given a maker) only when first asked for: a window never shown then costs nothing.
class EngineHost
{
public:
    using WindowMaker = std::function<std::unique_ptr<QQuickWindow>()>;

    EngineHost(const QString &name, std::unique_ptr<QQuickWindow> window);
    EngineHost(const QString &name, WindowMaker makeWindow);
    ~EngineHost();

    bridge::Engine &engine() { return *engine_; }
    // Null while a window made on demand has not been asked for.
    QQuickWindow *window() const { return window_.get(); }
    // The window, made now when it is made on demand; windowMade hears of it first.
    QQuickWindow *ensureWindow();
    std::function<void(QQuickWindow *)> windowMade;

private:
    WindowMaker makeWindow_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlEngine> qml_;
    std::unique_ptr<bridge::Engine> engine_;
};
