/*
 * Owns one UI engine together with its QML engine and window, and decides when that window exists.
 * The window is either handed over at once or made on the first ensureWindow call, after which the
 * engine is told about it.
 */
#include "EngineHost.h"

EngineHost::EngineHost(const QString &name, std::unique_ptr<QQuickWindow> window)
    : window_(std::move(window)), qml_(std::make_unique<QQmlEngine>())
{
    engine_ = std::make_unique<bridge::Engine>(name, qml_.get(), window_.get());
}

EngineHost::EngineHost(const QString &name, WindowMaker makeWindow)
    : makeWindow_(std::move(makeWindow)), qml_(std::make_unique<QQmlEngine>())
{
    engine_ = std::make_unique<bridge::Engine>(name, qml_.get(), nullptr);
}

QQuickWindow *EngineHost::ensureWindow()
{
    // The maker runs at most once, because window_ is set afterwards. windowMade sees the window
    // before the engine does, so hooks set there are in place when the engine starts drawing.
    if (!window_ && makeWindow_) {
        window_ = makeWindow_();
        if (windowMade)
            windowMade(window_.get());
        engine_->setWindow(window_.get());
    }
    return window_.get();
}

EngineHost::~EngineHost()
{
    // The engine's state goes first, then the views, then the QML engine they were made by.
    engine_.reset();
    window_.reset();
    qml_.reset();
}
