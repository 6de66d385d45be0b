#pragma once

#include "bridge/method_channel.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class ClipboardChannel;

// Watches the folder screenshot tools save to and hands every new screenshot to capture as an
// image copy (onImageCopied on the clipboard channel, source "Screenshot"). Switched on and off
// through "com.snipwell/screenshotWatcher"; its state is the preference
// pref_screenshot_watcher_enabled, which this object reads and writes.
class ScreenshotWatcherChannel : public QObject
{
    Q_OBJECT
public:
    ScreenshotWatcherChannel(bridge::Messenger *mainMessenger, ClipboardChannel *clipboardChannel,
                             QObject *parent = nullptr);

    // Spectacle's configured folder when set and readable, else XDG Pictures/Screenshots when it
    // exists, else XDG Pictures when it exists, else ~/Desktop.
    static QString screenshotFolder();

    bool isWatching() const { return !watcher_.directories().isEmpty(); }
    const QString &watchedPath() const { return watchedPath_; }

private:
    void startWatching();
    void stopWatching();
    void directoryChanged();
    void processScreenshot(const QString &path, const QString &name);

    bridge::MethodChannel controlChannel_;
    QPointer<ClipboardChannel> clipboardChannel_;
    QFileSystemWatcher watcher_;
    QString watchedPath_;
    QSet<QString> knownFiles_;
};
