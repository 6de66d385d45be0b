#pragma once

#include "bridge/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

class PanelDragChannel;
class QMenu;
class QPropertyAnimation;
class QQuickWindow;
class QSystemTrayIcon;
class TrayIcon;
class X11PointerMonitor;

// The tray icon (TrayIcon) with its menu, and the one borderless panel window with its presentations: the
// drawer that slides in at the screen's right edge, the Quick Paste frame near the top and the
// quick-share frame near the bottom. It serves the host's ends of "com.snipwell/statusbar" (main
// engine) and "com.snipwell/panel" (panel engine) and mirrors whether capture is paused.
class StatusBarController : public QObject
{
    Q_OBJECT
public:
    static constexpr int drawerWidth = 380;
    static constexpr int openDurationMs = 280;
    static constexpr int closeDurationMs = 220;
    static constexpr int fadeInDurationMs = 120;

    StatusBarController(QQuickWindow *panel, bridge::Messenger *mainMessenger, bridge::Messenger *panelMessenger,
                        QObject *parent = nullptr);
    ~StatusBarController() override;

    // What the tray icon's left click does: opens the drawer, or closes what the panel shows.
    // A click while the drawer slides out does nothing.
    void togglePanel();
    void openPanel();
    // Slides the drawer out; the panel engine hears panelClosed when it has gone.
    void closePanel();
    // Nothing happens while the panel window shows anything.
    void showQuickSearchOverlay();
    void dismissQuickSearch();
    void showQuickSharePanel();
    // The frosted surface behind Quick Paste's search bar and results (width, height and its
    // distance from the window's top, from the panel engine); the window takes its shape.
    void updateQuickSearchOverlaySurface(double width, double height, double top);

    bool isPanelVisible() const;
    bool isPanelClosing() const { return closing_; }
    bool isQuickSearchMode() const { return quickSearchMode_; }
    bool isMonitoringPaused() const { return monitoringPaused_; }
    // Whether the panel currently listens for clicks elsewhere on the screen.
    bool isWatchingOutsideClicks() const;
    // The tray icon; null before it is made (it is made at once, also when no tray is there yet).
    QSystemTrayIcon *trayIcon() const;
    QMenu *trayMenu() const;
    QRect quickSearchSurface() const { return surface_; }
    PanelDragChannel &dragOut() const { return *drag_; }
    // Whether the app looks dark: the theme the main engine set, else the desktop's.
    bool isDarkAppearance() const;

    // Frames within a screen's whole and available areas (both in screen coordinates).
    static QRect drawerFrame(const QRect &available);
    static QRect quickSearchFrame(const QRect &full, const QRect &available);
    static QRect quickShareFrame(const QRect &full, const QRect &available);
    // The surface inside a window of the given size: at most the window's width less 16 on each
    // side, never above `top`, centred.
    static QRect surfaceRect(const QSize &window, double width, double height, double top);
    // Whether a compositing manager runs on the display (translucent windows show what lies below).
    static bool isCompositing();

    std::function<void()> onOpenMainWindow;
    std::function<void()> onQuit;

private:
    void setupTray();
    void setupChannels();
    void handleStatusBarCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond);
    void handlePanelCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond);

    void toggleMonitoringFromMenu();
    void setMonitoringPaused(bool paused);
    void closePanelImmediately();

    void present(const QRect &frame, bool takeKeyboard);
    void showWindow(const QRect &frame, bool takeKeyboard);
    void showOpaque();
    void finishClose();
    void keepOffTaskbar();
    void watchOutsideClicks(bool on);
    void makeKeyWindow();
    void resignKeyWindow();
    void sendPanel(const QString &method, const bridge::Value &argument = {});
    void sendStatusBar(const QString &method, const bridge::Value &argument = {});

    QQuickWindow *panel_;
    bridge::MethodChannel statusBarChannel_;
    bridge::MethodChannel panelChannel_;
    std::unique_ptr<TrayIcon> tray_;
    X11PointerMonitor *pointerMonitor_;
    QPropertyAnimation *slide_;
    // Quick Paste's fade-in (seen where a compositor runs).
    QPropertyAnimation *fadeIn_;
    PanelDragChannel *drag_;
    bool monitoringPaused_ = false;
    bool closing_ = false;
    bool quickSearchMode_ = false;
    bool panelWasActive_ = false;
    // Counts Quick Paste openings: a panel's late answer to one that was closed shows nothing.
    int quickSearchRequest_ = 0;
    // The window that had the keyboard before the panel took it, to give it back.
    xcb_window_t keyboardOwner_ = XCB_NONE;
    QString appearance_;
    QRect surface_;
};
