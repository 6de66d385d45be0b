#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray icon (a symbolic icon with a paused variant, tooltip "Copyloom") and its menu "Open
// Copyloom" / "Pause Copyloom" or "Resume Copyloom" / "Quit Copyloom". It is made at once, also
// when no tray is there yet; it appears when one comes.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // The icon and the pause item follow whether capture is paused.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    QSystemTrayIcon *icon() const { return icon_.get(); }
    QMenu *menu() const { return menu_.get(); }
    static bool isTrayAvailable();

    std::function<void()> onLeftClick;
    std::function<void()> onMenuAboutToShow;
    std::function<void()> onOpen;
    std::function<void()> onTogglePause;
    std::function<void()> onQuit;

private:
    void update();

    // The menu outlives the icon that shows it.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QAction *pauseAction_ = nullptr;
    bool paused_ = false;
};
