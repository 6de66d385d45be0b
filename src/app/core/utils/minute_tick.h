#pragma once

#include <QObject>
#include <QTimer>

// One timer for every label that counts time ("5m ago", "Expires in 3 days"): it ticks once a
// minute, and lists refresh those labels on each tick instead of running timers of their own.
class MinuteTick : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 60 * 1000;

    // The application's tick, made on first use.
    static MinuteTick *shared();

signals:
    void tick();

private:
    explicit MinuteTick(QObject *parent);

    QTimer timer_;
};
