#pragma once

#include "bridge/method_channel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PanelDragChannel;
class PanelWindowPresenter;
class QMenu;
class QQuickWindow;
class QSystemTrayIcon;
class TrayIcon;

// The tray icon (TrayIcon) with its menu, and the host's ends of "com.snipwell/statusbar" (main
// engine) and "com.snipwell/panel" (panel engine): it mirrors whether capture is paused, passes
// messages between the two engines and has the panel window (PanelWindowPresenter) show what they
// ask for.
class StatusBarController : public QObject
{
    Q_OBJECT
public:
    StatusBarController(QQuickWindow *panel, bridge::Messenger *mainMessenger, bridge::Messenger *panelMessenger,
                        QObject *parent = nullptr);
    ~StatusBarController() override;

    PanelWindowPresenter &panelWindow() const { return *panelWindow_; }
    PanelDragChannel &dragOut() const { return *drag_; }
    bool isMonitoringPaused() const { return monitoringPaused_; }
    // The tray icon; null before it is made (it is made at once, also when no tray is there yet).
    QSystemTrayIcon *trayIcon() const;
    QMenu *trayMenu() const;
    // Whether the app looks dark: the theme the main engine set, else the desktop's.
    bool isDarkAppearance() const;

    std::function<void()> onOpenMainWindow;
    std::function<void()> onQuit;

private:
    void setupTray();
    void setupChannels();
    void handleStatusBarCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond);
    void handlePanelCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond);
    void toggleMonitoringFromMenu();
    void setMonitoringPaused(bool paused);
    void sendPanel(const QString &method, const bridge::Value &argument = {});
    void sendStatusBar(const QString &method, const bridge::Value &argument = {});

    bridge::MethodChannel statusBarChannel_;
    bridge::MethodChannel panelChannel_;
    // Declared after the channels: it talks through the panel channel until it has gone.
    std::unique_ptr<PanelWindowPresenter> panelWindow_;
    std::unique_ptr<TrayIcon> tray_;
    PanelDragChannel *drag_;
    bool monitoringPaused_ = false;
    QString appearance_;
};
