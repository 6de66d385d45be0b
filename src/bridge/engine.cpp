#include "bridge/engine.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace bridge {

Engine::Engine(QString name, QQmlEngine *qmlEngine, QQuickWindow *window, QObject *parent)
    : QObject(parent), name_(std::move(name)), qmlEngine_(qmlEngine), window_(window)
{
}

} // namespace bridge
