/*
 * Runs the shared minute timer; shared() makes it on first use as a child of the application, and
 * makes it again if it was destroyed.
 */
#include "core/utils/minute_tick.h"

#include <QCoreApplication>
#include <QPointer>

MinuteTick::MinuteTick(QObject *parent) : QObject(parent)
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &MinuteTick::tick);
    timer_.start();
}

MinuteTick *MinuteTick::shared()
{
    static QPointer<MinuteTick> instance;
    if (!instance)
        instance = new MinuteTick(QCoreApplication::instance());
    return instance;
}
