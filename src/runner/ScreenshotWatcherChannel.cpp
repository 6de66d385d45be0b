/*
 * Watches one folder for new screenshot files and hands each one to the clipboard channel as a
 * copied image. The folder comes from the screenshot tool's settings file, or else falls back
 * through the Pictures folders to the Desktop. Its entries are recorded at start, so only names
 * that appear later count. A new name waits one second and is converted to PNG on the thread pool
 * before sendImageCopied gets it. The control channel turns watching on and off and stores the
 * choice as a preference, which the constructor reads.
 */
#include "ScreenshotWatcherChannel.h"

#include "ClipboardChannel.h"
#include "bridge/wire_names.h"
#include "platform/ClipboardRules.h"
#include "platform/HostPreferences.h"
#include "platform/NativeLog.h"
#include "platform/PngEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

const QString &enabledKey = bridge::PrefKeys::screenshotWatcherEnabled;

bool isReadableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable();
}

// The save folder set in Spectacle's settings, when there is one.
QString spectacleFolder()
{
    const QString rc = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/spectaclerc");
    if (!QFileInfo::exists(rc))
        return {};
    // The keys are tried in order and the first non-empty one wins; a file: URL becomes a local
    // path and a leading ~ becomes the home folder, so "~/Shots" gives the home path plus
    // "/Shots".
    const QSettings settings(rc, QSettings::IniFormat);
    // Qt reads the keys of an INI file's [General] group without a group name.
    for (const char *key : {"defaultSaveLocation", "Save/defaultSaveLocation", "ImageSave/imageSaveLocation"}) {
        QString value = settings.value(QLatin1String(key)).toString().trimmed();
        if (value.isEmpty())
            continue;
        if (value.startsWith(QLatin1String("file:")))
            value = QUrl(value).toLocalFile();
        if (value.startsWith(QLatin1Char('~')))
            value = QDir::homePath() + value.mid(1);
        return value;
    }
    return {};
}

QStringList entryNames(const QString &folder)
{
    // Lists files, hidden ones included, in no set order; a missing folder gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace

ScreenshotWatcherChannel::ScreenshotWatcherChannel(bridge::Messenger *mainMessenger, ClipboardChannel *clipboardChannel,
                                                   QObject *parent)
    : QObject(parent),
      controlChannel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::screenshotWatcher),
      clipboardChannel_(clipboardChannel)
{
    controlChannel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        if (call.method == bridge::Methods::ScreenshotWatcher::enable) {
            // The choice is stored even when the folder then cannot be opened, so the constructor
            // tries again at the next start.
            HostPreferences::setBool(enabledKey, true);
            startWatching();
        } else if (call.method == bridge::Methods::ScreenshotWatcher::disable) {
            HostPreferences::setBool(enabledKey, false);
            stopWatching();
        } else if (call.method == bridge::Methods::ScreenshotWatcher::getEnabled) {
            respond(bridge::MethodResult::success(HostPreferences::boolValue(enabledKey, false)));
            return;
        } else {
            respond(bridge::MethodResult::notImplemented());
            return;
        }
        respond(bridge::MethodResult::success());
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ScreenshotWatcherChannel::directoryChanged);
    if (HostPreferences::boolValue(enabledKey, false))
        startWatching();
}

QString ScreenshotWatcherChannel::screenshotFolder()
{
    const QString configured = spectacleFolder();
    // A configured folder that is missing or unreadable is passed over for the defaults.
    if (!configured.isEmpty() && isReadableFolder(configured))
        return QDir::cleanPath(configured);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (isReadableFolder(pictures + QStringLiteral("/Screenshots")))
        return pictures + QStringLiteral("/Screenshots");
    if (isReadableFolder(pictures))
        return pictures;
    // This last choice is not checked; if it is missing, addPath fails in startWatching and the
    // failure is logged.
    return QDir::homePath() + QStringLiteral("/Desktop");
}

void ScreenshotWatcherChannel::startWatching()
{
    // Clears any earlier watch first, so at most one folder is watched.
    stopWatching();
    watchedPath_ = screenshotFolder();
    const QStringList existing = entryNames(watchedPath_);
    // Files already present are marked as seen, so only files that appear afterwards are picked
    // up.
    knownFiles_ = QSet<QString>(existing.begin(), existing.end());
    if (!watcher_.addPath(watchedPath_)) {
        nativeLog(QStringLiteral("ScreenshotWatcher: cannot open folder %1").arg(watchedPath_));
        return;
    }
    nativeLog(QStringLiteral("ScreenshotWatcher: watching %1").arg(watchedPath_));
}

void ScreenshotWatcherChannel::stopWatching()
{
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    knownFiles_.clear();
    nativeLog(QStringLiteral("ScreenshotWatcher: stopped"));
}

void ScreenshotWatcherChannel::directoryChanged()
{
    const QString folder = watchedPath_;
    // Each change rescans the whole folder. A name is marked seen before its timer starts, so more
    // change signals while the file is written schedule it once, and a seen name is not processed
    // again during this watch.
    for (const QString &name : entryNames(folder)) {
        if (knownFiles_.contains(name) || !ClipboardRules::isScreenshotFileName(name))
            continue;
        // The folder is captured now, so a watch moved elsewhere before the second passes still
        // reads the file where it appeared.
        knownFiles_.insert(name);
        // A second for the tool to finish writing the file.
        QTimer::singleShot(1000, this, [this, folder, name] { processScreenshot(folder + QLatin1Char('/') + name, name); });
    }
}

void ScreenshotWatcherChannel::processScreenshot(const QString &path, const QString &name)
{
    // Decoding and encoding a screenshot takes a while: it happens on the thread pool.
    auto *watcher = new QFutureWatcher<PreparedPng>(this);
    // Connected before the future is set, so the finished signal cannot be missed; the watcher
    // deletes itself once its result has been read.
    connect(watcher, &QFutureWatcher<PreparedPng>::finished, this, [this, watcher, path, name] {
        watcher->deleteLater();
        const PreparedPng result = watcher->result();
        // A failed conversion is logged with its reason and nothing is sent.
        if (!result.png) {
            nativeLog(QStringLiteral("ScreenshotWatcher: could not load image at %1 (%2)").arg(path, result.problem));
            return;
        }
        // Skipped when there is no clipboard channel, though the capture is still logged as done.
        if (clipboardChannel_) {
            clipboardChannel_->sendImageCopied({{"bytes", *result.png},
                                                {"imageFileName", name},
                                                {"sourceApp", "Screenshot"},
                                                {"sourceUrl", bridge::Value()},
                                                {"sourceDetail", "Screenshot"}});
        }
        nativeLog(QStringLiteral("ScreenshotWatcher: captured %1").arg(name));
    });
    watcher->setFuture(preparePngFromFileAsync(path));
}
