#pragma once

#include "bridge/method_channel.h"

#include <QObject>
#include <QRect>

class QQuickWindow;
class QScreen;

// The panel window's presentations: the drawer at the screen's right edge, the Quick Paste frame
// near the top and the quick-share frame near the bottom, with the messages that tell the panel
// engine which one shows. (The tray icon and its menu come on top of this.)
class StatusBarController : public QObject
{
    Q_OBJECT
public:
    static constexpr int drawerWidth = 380;

    StatusBarController(QQuickWindow *panel, bridge::Messenger *panelMessenger, QObject *parent = nullptr);

    // Opens the drawer, or closes whatever the panel window shows.
    void togglePanel();
    void hidePanel();
    // Nothing happens while the panel window shows anything.
    void showQuickSearchOverlay();
    void dismissQuickSearch();
    void showQuickSharePanel();

    bool isPanelVisible() const;
    bool isQuickSearchMode() const { return quickSearchMode_; }

    // Frames within a screen's whole and available areas (both in screen coordinates).
    static QRect drawerFrame(const QRect &available);
    static QRect quickSearchFrame(const QRect &full, const QRect &available);
    static QRect quickShareFrame(const QRect &full, const QRect &available);

private:
    void send(const QString &method);
    void present(const QRect &frame, bool takeKeyboard);

    QQuickWindow *panel_;
    bridge::MethodChannel channel_;
    bool quickSearchMode_ = false;
};
