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

// One UI engine with its QML engine and the window it draws into.
class EngineHost
{
public:
    EngineHost(const QString &name, std::unique_ptr<QQuickWindow> window);
    ~EngineHost();

    bridge::Engine &engine() { return *engine_; }
    QQuickWindow *window() const { return window_.get(); }

private:
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlEngine> qml_;
    std::unique_ptr<bridge::Engine> engine_;
};
