#pragma once

#include "EngineHost.h"

#include <QObject>

#include <functional>
#include <memory>

class ClipboardChannel;
class CloudSyncChannel;
class LaunchAtLoginChannel;
class QuickSearchHost;
class ScreenshotWatcherChannel;
class StatusBarController;

// The main window and everything the host builds while it loads: the main engine, the panel
// engine and the host objects that serve their channels.
class MainWindow : public QObject
{
    Q_OBJECT
public:
    explicit MainWindow(const AppEntries &entries, QObject *parent = nullptr);
    ~MainWindow() override;

    bridge::Engine &mainEngine() { return main_->engine(); }
    bridge::Engine &panelEngine() { return panel_->engine(); }
    QQuickWindow *window() const { return main_->window(); }
    // The panel's window, made on the first call: until the panel is first shown it does not exist.
    QQuickWindow *panelWindow();
    bool hasPanelWindow() const { return panel_->window(); }

    void bringToFront();
    // Tells both engines to reload their lists (after a headless command changed the data).
    void refreshLists();
    // The sync settings changed elsewhere (the command line): read them afresh.
    void reloadSync();
    // Asks the main engine to put a stored clip back on the clipboard, as the dashboard's copy
    // does; done gets an empty text, or what went wrong.
    void copyClip(const QString &id, std::function<void(const QString &error)> done);

    // The presentations the commands of a running instance ask for (panel, quick-paste,
    // quick-share): Quick Paste takes the window active now as its paste target.
    void togglePanel();
    void showQuickPaste();
    void showQuickShare();
    StatusBarController &statusBar() { return *statusBar_; }
    QuickSearchHost &quickSearch() { return *quickSearch_; }

private:
    static void releaseResourcesWhenHidden(QQuickWindow *window);
    void refreshPanel();

    std::unique_ptr<EngineHost> main_;
    std::unique_ptr<EngineHost> panel_;
    std::unique_ptr<ClipboardChannel> clipboard_;
    std::unique_ptr<LaunchAtLoginChannel> launchAtLogin_;
    std::unique_ptr<ScreenshotWatcherChannel> screenshotWatcher_;
    std::unique_ptr<CloudSyncChannel> cloudSync_;
    std::unique_ptr<StatusBarController> statusBar_;
    std::unique_ptr<QuickSearchHost> quickSearch_;
};
