#pragma once

#include "bridge/method_channel.h"

#include <QObject>
#include <QRect>

#include <xcb/xcb.h>

#include <functional>

class QPropertyAnimation;
class QQuickWindow;
class X11PointerMonitor;

// The one borderless panel window and its three presentations: the drawer that slides in at the
// screen's right edge, the Quick Paste frame near the top and the quick-share frame near the
// bottom. It tells the panel engine what it shows through the panel channel, closes on clicks
// elsewhere on the screen, and takes the keyboard only for Quick Paste or when the panel asks.
class PanelWindowPresenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int drawerWidth = 380;
    static constexpr int openDurationMs = 280;
    static constexpr int closeDurationMs = 220;
    static constexpr int fadeInDurationMs = 120;

    PanelWindowPresenter(QQuickWindow *panel, bridge::MethodChannel &panelChannel, QObject *parent = nullptr);
    ~PanelWindowPresenter() override;

    // Opens the drawer, or closes what the window shows. A toggle while the drawer slides out does
    // nothing.
    void togglePanel();
    void openPanel();
    // Slides the drawer out; the panel engine hears panelClosed when it has gone.
    void closePanel();
    // Hides whatever shows at once.
    void closeImmediately();
    // Nothing happens while the window shows anything.
    void showQuickSearchOverlay();
    void dismissQuickSearch();
    void showQuickSharePanel();
    // The frosted surface behind Quick Paste's search bar and results (width, height and its
    // distance from the window's top, from the panel engine); the window takes its shape.
    void updateQuickSearchOverlaySurface(double width, double height, double top);
    // The panel takes the keyboard (for a PIN dialog), then gives it back to where it was.
    void makeKeyWindow();
    void resignKeyWindow();

    bool isPanelVisible() const;
    bool isPanelClosing() const { return closing_; }
    bool isQuickSearchMode() const { return quickSearchMode_; }
    // Whether the window currently listens for clicks elsewhere on the screen.
    bool isWatchingOutsideClicks() const;
    QRect quickSearchSurface() const { return surface_; }

    // Frames within a screen's whole and available areas (both in screen coordinates).
    static QRect drawerFrame(const QRect &available);
    static QRect quickSearchFrame(const QRect &full, const QRect &available);
    static QRect quickShareFrame(const QRect &full, const QRect &available);
    // The surface inside a window of the given size: at most the window's width less 16 on each
    // side, never above `top`, centred.
    static QRect surfaceRect(const QSize &window, double width, double height, double top);
    // Whether a compositing manager runs on the display (translucent windows show what lies below).
    static bool isCompositing();

    // The drawer has told the panel engine it opened.
    std::function<void()> onDrawerOpened;
    // Quick Paste has the keyboard, or a request to show it showed nothing: keys typed since the
    // request may go on to the focused window.
    std::function<void()> onQuickSearchKeyboardSettled;

private:
    void present(const QRect &frame, bool takeKeyboard);
    void showWindow(const QRect &frame, bool takeKeyboard);
    void showOpaque();
    void finishClose();
    void keepOffTaskbar();
    void watchOutsideClicks(bool on);
    void settleQuickSearchKeyboard();
    void sendPanel(const QString &method, const bridge::Value &argument = {});

    QQuickWindow *panel_;
    bridge::MethodChannel &panelChannel_;
    X11PointerMonitor *pointerMonitor_;
    QPropertyAnimation *slide_;
    // Quick Paste's fade-in (seen where a compositor runs).
    QPropertyAnimation *fadeIn_;
    bool closing_ = false;
    bool quickSearchMode_ = false;
    bool panelWasActive_ = false;
    // Counts Quick Paste openings: a panel's late answer to one that was closed shows nothing.
    int quickSearchRequest_ = 0;
    // The window that had the keyboard before the panel took it, to give it back.
    xcb_window_t keyboardOwner_ = XCB_NONE;
    QRect surface_;
};
