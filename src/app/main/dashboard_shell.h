#pragma once

#include "features/shell/services/quick_search_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class EngineContext;
class QQuickWindow;

// The dashboard's wiring, done once after the window's first frame: start capture, answer the
// status bar channel, keep the host's hotkeys in step with the settings, restore the destination
// board and mirror later changes of it into the preferences and to the panel.
class DashboardShell : public QObject
{
    Q_OBJECT
public:
    static constexpr int resizeSettleMs = 180;

    // Waits for the first frame of the window (none: call wire() yourself).
    DashboardShell(EngineContext &context, QQuickWindow *window, QObject *parent = nullptr);

    QCoro::Task<> wire();
    bool isWired() const { return wired_; }

signals:
    void wiredUp();

private:
    void watchResizing();

    EngineContext &context_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<QuickSearchChannel> quickSearch_;
    QTimer resizeTimer_;
    bool wiring_ = false;
    bool wired_ = false;
};
