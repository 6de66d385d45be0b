#pragma once

#include "bridge/messenger.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

namespace bridge {

// One UI engine: its name ("main" or "panel"), its message pipe, its QML engine and the window
// its root view is drawn into. The host creates it; App's entry runs in it. A window the host
// makes only when it is first needed (the panel's) comes later, announced by windowReady.
class Engine : public QObject
{
    Q_OBJECT
public:
    Engine(QString name, QQmlEngine *qmlEngine, QQuickWindow *window, QObject *parent = nullptr);

    const QString &name() const { return name_; }
    Messenger *messenger() { return &messenger_; }
    QQmlEngine *qmlEngine() const { return qmlEngine_; }
    // Null until the host has made the window.
    QQuickWindow *window() const { return window_; }
    // The host's window for an engine made without one; set once.
    void setWindow(QQuickWindow *window);

    // App's state for this engine, set by App's entry. The engine owns it and destroys it first,
    // before its messenger.
    QObject *context() const { return context_.get(); }
    void setContext(std::unique_ptr<QObject> context) { context_ = std::move(context); }

signals:
    void windowReady(QQuickWindow *window);

private:
    QString name_;
    Messenger messenger_;
    QPointer<QQmlEngine> qmlEngine_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<QObject> context_;
};

} // namespace bridge
