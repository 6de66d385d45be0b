/*
 * Holds an engine's name, QML engine and window. setWindow keeps only the first non-null window
 * and announces it through windowReady.
 */
#include "bridge/engine.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace bridge {

Engine::Engine(QString name, QQmlEngine *qmlEngine, QQuickWindow *window, QObject *parent)
    : QObject(parent), name_(std::move(name)), qmlEngine_(qmlEngine), window_(window)
{
}

void Engine::setWindow(QQuickWindow *window)
{
    if (window_ || !window)
        return;
    window_ = window;
    emit windowReady(window);
}

} // namespace bridge
