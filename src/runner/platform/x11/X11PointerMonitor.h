#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

// Watches left and right button presses anywhere on the display (XInput2 raw events on the root
// window) and reports those that land outside this application's own windows: the way a borderless
// panel learns that the user clicked elsewhere, without grabbing the pointer from anyone.
class X11PointerMonitor : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11PointerMonitor(QObject *parent = nullptr);
    ~X11PointerMonitor() override;

    // False when the display has no XInput2 (the monitor then never reports).
    bool start();
    void stop();
    bool isRunning() const { return running_; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether the window, or a window it is nested in, is one of this application's.
    static bool belongsToApplication(xcb_window_t window);

signals:
    void pressedOutside();

private:
    bool select(bool on);
    void handlePress();

    bool running_ = false;
    quint8 xinputOpcode_ = 0;
};
