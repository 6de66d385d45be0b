#pragma once

#include "bridge/method_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class ClipboardPipeline;
class EngineState;
class Preferences;
struct Hotkey;

// App's end of "com.snipwell/statusbar" in the main engine: pauses and resumes capture for the
// tray menu and the panel, adopts the destination board the panel picked, and tells the host
// about the app's state. Also sends the quick-share messages of the clipboard channel.
class StatusBarChannel : public QObject
{
    Q_OBJECT
public:
    // Registers the handler of the status bar channel; destroying the object removes it.
    StatusBarChannel(bridge::Messenger *messenger, ClipboardPipeline &pipeline, EngineState &state,
                     Preferences &preferences, QObject *parent = nullptr);

    // The dashboard's pause button: flips capture and tells the host. Returns the new paused state.
    QCoro::Task<bool> toggle();

    // Tells the host whether capture is paused, for the tray icon and menu.
    QCoro::Task<> syncMonitoringState(bool paused);
    QCoro::Task<> refreshPanel();
    QCoro::Task<> enableQuickShare();
    QCoro::Task<> disableQuickShare();
    QCoro::Task<> setQuickShareHotkey(const Hotkey &hotkey);
    QCoro::Task<> notifyPanelDestination(std::optional<QString> boardId);

signals:
    // The host asked the dashboard to reload its lists.
    void refreshDashboardRequested();

private:
    QCoro::Task<bridge::MethodResult> handle(bridge::MethodCall call);
    // Pauses or resumes capture; returns the new paused state. Resuming throws when capture cannot start.
    QCoro::Task<bool> flip(QString logSuffix);

    bridge::MethodChannel channel_;
    ClipboardPipeline &pipeline_;
    EngineState &state_;
    Preferences &preferences_;
};
