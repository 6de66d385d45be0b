/*
 * Watches the X11 clipboard for the host and reports each new copy to App, and answers the
 * clipboard calls of App and the panel. The reader's owner changes bump a change counter. While
 * monitoring is on, they restart a single-shot settle timer whose checkPasteboard asks the reader
 * for a snapshot tagged with that counter. snapshotRead turns a snapshot that is still current
 * into an onTextCopied or onImageCopied event. The class also keeps the last copy so it can offer
 * it again when its owner goes away, puts stored image clips back on the clipboard, and grabs the
 * quick-share hotkey.
 */
#include "ClipboardChannel.h"

#include "SoundEffects.h"
#include "bridge/wire_names.h"
#include "platform/ApplicationChooser.h"
#include "platform/ClipboardRules.h"
#include "platform/DesktopApplications.h"
#include "platform/HostPreferences.h"
#include "platform/HotkeyKeys.h"
#include "platform/NativeLog.h"
#include "platform/PngEncoding.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "platform/x11/X11Session.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

namespace {

using bridge::Value;
using bridge::ValueMap;

constexpr qsizetype maxTextBytes = 10 * 1024 * 1024;
const QString uriListType = QStringLiteral("text/uri-list");

QClipboard *clipboard() { return QGuiApplication::clipboard(); }

// An absent string becomes a Null Value, so event fields are present with null rather than
// missing.
Value optionalString(const std::optional<QString> &s) { return s ? Value(*s) : Value(); }

// Trims first, so a string of spaces counts as absent, and a value that is returned is the trimmed
// one.
std::optional<QString> nonEmpty(const QString &s)
{
    const QString trimmed = s.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The address of the page the copy came from, where the browser tells it.
std::optional<QString> sourcePageAddress(const QMimeData &data)
{
    for (const char *type : {"text/x-moz-url-priv", "chromium/x-source-url"}) {
        if (data.hasFormat(QLatin1String(type))) {
            const QString address = ClipboardRules::decodeClipboardText(data.data(QLatin1String(type)));
            if (auto first = nonEmpty(address.section(QLatin1Char('\n'), 0, 0)))
                return first;
        }
    }
    return std::nullopt;
}

std::optional<QString> resolveSourceDetail(const QMimeData &data, const QStringList &formats, const QString &desktopId)
{
    QStringList strings;
    for (const QString &format : formats) {
        if (format.startsWith(QLatin1String("text/")))
            strings << ClipboardRules::decodeClipboardText(data.data(format));
    }
    for (const QString &s : strings) {
        if (auto detail = ClipboardRules::screenshotDetail(s))
            return detail;
    }
    if (formats.contains(QLatin1String("text/x-moz-url"))) {
        if (auto title = ClipboardRules::mozUrlTitle(data.data(QStringLiteral("text/x-moz-url"))))
            return title;
    }
    if (desktopId == QLatin1String("md.obsidian.Obsidian")) {
        for (const QString &s : strings) {
            if (s.startsWith(QLatin1String("obsidian://")))
                return ClipboardRules::noteLinkDetail(s);
        }
    }
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            return QFileInfo(url.toLocalFile()).fileName();
    }
    return std::nullopt;
}

// The MIME database is built once and reused across calls; any type under image/ counts.
bool isImageFile(const QString &path)
{
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path).name().startsWith(QLatin1String("image/"));
}

} // namespace

// A null session falls back to an X11Session. The quick-share key is restored from preferences:
// the stored character, and the stored modifiers only when they are non-negative. The key is
// grabbed only when the enabled preference is true, which defaults to false.
ClipboardChannel::ClipboardChannel(bridge::Messenger *mainMessenger, std::unique_ptr<DesktopSession> session,
                                   QObject *parent)
    : QObject(parent),
      channel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::clipboard),
      session_(session ? std::move(session) : std::make_unique<X11Session>())
{
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        // Calls from the main messenger get the full method set.
        handleCall(call, respond, true);
    });
    // Each owner change restarts this single-shot timer, so a burst of changes closer together
    // than settleDelayMs leads to a single check.
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settleDelayMs);
    settleTimer_.setTimerType(Qt::PreciseTimer);
    connect(&settleTimer_, &QTimer::timeout, this, &ClipboardChannel::checkPasteboard);
    connect(&reader_, &X11ClipboardReader::ownerChanged, this, &ClipboardChannel::ownerChanged);
    connect(&reader_, &X11ClipboardReader::snapshotRead, this, &ClipboardChannel::snapshotRead);

    if (auto c = HostPreferences::stringValue(bridge::PrefKeys::quickShareChar))
        hotkeyChar_ = *c;
    if (auto m = HostPreferences::intValue(bridge::PrefKeys::quickShareModifiers); m && *m >= 0)
        hotkeyModifiers_ = quint64(*m);
    if (HostPreferences::boolValue(bridge::PrefKeys::quickShareEnabled, false))
        startHotkeyMonitor();
}

ClipboardChannel::~ClipboardChannel()
{
    // Monitoring stops and the hotkey grab is released while the members they use still exist.
    stopTimer();
    stopHotkeyMonitor();
}

void ClipboardChannel::registerPanelMessenger(bridge::Messenger *panelMessenger)
{
    // The panel gets its own channel under the same name on its own messenger; calling this again
    // replaces the earlier panel channel.
    panelChannel_ = std::make_unique<bridge::MethodChannel>(panelMessenger, bridge::Messenger::Side::Host,
                                                            bridge::Channels::clipboard);
    panelChannel_->setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleCall(call, respond, false);
    });
}

// With fullSet false (the panel), only pause, resume, image copy and sound are handled, and any
// other method gets not-implemented before the full-set branches. Branches that reply with data
// respond and return; the rest fall through to a bare success.
void ClipboardChannel::handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond,
                                  bool fullSet)
{
    const QString &m = call.method;
    if (m == bridge::Methods::Clipboard::pauseMonitoringForCopy) {
        stopTimer();
    } else if (m == bridge::Methods::Clipboard::resumeMonitoringAfterCopy) {
        resumeMonitoringAfterCopy();
    } else if (m == bridge::Methods::Clipboard::copyImageToClipboard) {
        const auto path = call.arguments.toString();
        // A non-string argument is answered with false and leaves the clipboard alone.
        respond(bridge::MethodResult::success(path ? copyImageToClipboard(*path) : false));
        return;
    } else if (m == bridge::Methods::Clipboard::playSound) {
        SoundEffects::play(call.arguments.toString());
    } else if (!fullSet) {
        respond(bridge::MethodResult::notImplemented());
        return;
    } else if (m == bridge::Methods::Clipboard::startMonitoring) {
        startTimer();
    } else if (m == bridge::Methods::Clipboard::stopMonitoring) {
        stopTimer();
    } else if (m == bridge::Methods::Clipboard::pickApplication) {
        pickApplication(respond);
        return;
    } else if (m == bridge::Methods::Clipboard::appIcons) {
        respond(bridge::MethodResult::success(appIcons(call.arguments)));
        return;
    } else if (m == bridge::Methods::Clipboard::enableQuickShare) {
        startHotkeyMonitor();
    } else if (m == bridge::Methods::Clipboard::disableQuickShare) {
        stopHotkeyMonitor();
    } else if (m == bridge::Methods::Clipboard::setQuickShareHotkey) {
        const auto character = call.arguments[QStringLiteral("char")].toString();
        const auto modifiers = call.arguments[QStringLiteral("modifiers")].toInt();
        // The bits are unsigned on the wire; a negative value is malformed and changes nothing.
        if (character && modifiers && *modifiers >= 0) {
            hotkeyChar_ = *character;
            hotkeyModifiers_ = quint64(*modifiers);
            // A new key takes effect at once only while a grab is held; otherwise it is stored for
            // the next startHotkeyMonitor.
            if (isQuickShareRegistered()) {
                stopHotkeyMonitor();
                startHotkeyMonitor();
            }
        }
    } else {
        respond(bridge::MethodResult::notImplemented());
        return;
    }
    respond(bridge::MethodResult::success());
}

// --- Monitoring -----------------------------------------------------------------------------

void ClipboardChannel::startTimer()
{
    // Does not start the settle timer: it sets the baseline so that only changes after this call
    // are reported, and ownerChanged starts the timer while monitoring_ is set. A second call
    // keeps the first baseline.
    if (monitoring_)
        return;
    lastChangeCount_ = changeCount_;
    nativeLog(QStringLiteral("Starting clipboard timer, initial changeCount: %1").arg(lastChangeCount_));
    monitoring_ = true;
}

void ClipboardChannel::stopTimer()
{
    // Also cancels a pending settle, so a change that arrived just before the stop is not checked;
    // the counter keeps counting in ownerChanged.
    monitoring_ = false;
    settleTimer_.stop();
}

void ClipboardChannel::resumeMonitoringAfterCopy()
{
    // Changes made while paused are checked once, and the latest is reported: with a baseline of 5
    // and two copies during the pause, the count is 7 and one check runs. Monitoring is on
    // afterwards, whether or not it was on before the pause.
    if (changeCount_ != lastChangeCount_)
        checkPasteboard();
    lastChangeCount_ = changeCount_;
    startTimer();
}

bool ClipboardChannel::keeperOffersNow() const
{
    // Compares pointers, so the same content offered by another owner still counts as a new copy.
    return keeperData_ && clipboard()->ownsClipboard() && clipboard()->mimeData() == keeperData_.data();
}

void ClipboardChannel::ownerChanged(const ClipboardOwnerChange &change)
{
    switch (change.kind) {
    case ClipboardOwnerChange::Kind::Cleared:
        // Released on purpose (a password manager's timed clear, "clear clipboard"): the last copy
        // must not come back.
        lastCopy_.reset();
        // The bump leaves the counter out of step with the baseline, but no settle timer is
        // started for a clear.
        ++changeCount_;
        return;
    // The owner went away without clearing: the kept copy is offered again so its content can
    // still be pasted, and the counter stays the same because the content has not changed.
    case ClipboardOwnerChange::Kind::OwnerGone:
        if (lastCopy_)
            offerLastCopyAgain();
        return;
    case ClipboardOwnerChange::Kind::NewOwner:
        break;
    }
    // The keeper's own offer is the same copy again, not a new one.
    if (keeperOffersNow())
        return;
    ++changeCount_;
    // New content replaces what the keeper holds; it is taken again once this change is recorded.
    lastCopy_.reset();
    // Restarting the single-shot timer on each change means only the last change of a quick burst
    // is checked.
    if (monitoring_)
        settleTimer_.start();
}

void ClipboardChannel::checkPasteboard()
{
    // Repeated timer or resume calls for a change that has already been checked return here.
    if (changeCount_ == lastChangeCount_)
        return;
    nativeLog(QStringLiteral("Pasteboard changed: %1 -> %2").arg(lastChangeCount_).arg(changeCount_));
    lastChangeCount_ = changeCount_;

    // An image clip the app put back: App is told which clip it is, and nothing is read or encoded.
    const QMimeData *own = clipboard()->ownsClipboard() ? clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
    // A clip marked with copiedClipIdType is one that copyImageToClipboard wrote; it is reported
    // with its clip id and the name of its file.
    if (own && own->hasFormat(QLatin1String(copiedClipIdType)) && own->hasFormat(QStringLiteral("image/png"))) {
        const QString fileName = QFileInfo(own->urls().value(0).toLocalFile()).fileName();
        report(bridge::Methods::Clipboard::onImageCopied, {{"bytes", own->data(QStringLiteral("image/png"))},
                                                 {"imageFileName", fileName},
                                                 {"sourceApp", QStringLiteral("Copyloom")},
                                                 {"sourceUrl", Value()},
                                                 {"sourceDetail", fileName},
                                                 {"copiedClipId", QString::fromUtf8(own->data(QLatin1String(copiedClipIdType)))}});
        return;
    }
    // The read is asynchronous and carries the counter as its serial, which snapshotRead checks.
    // The filters are read at each check, and the confidential and transient filters default to
    // true.
    reader_.read(quint64(changeCount_),
                 {HostPreferences::boolValue(bridge::PrefKeys::ignoreConfidential, true),
                  HostPreferences::boolValue(bridge::PrefKeys::ignoreTransient, true),
                  ClipboardRules::ignoredApplications(HostPreferences::stringValue(bridge::PrefKeys::ignoredApps))});
}

void ClipboardChannel::snapshotRead(const ClipboardSnapshot &snapshot)
{
    // A newer copy has come since: it is read in its turn.
    if (snapshot.serial != quint64(changeCount_))
        return;
    // A skipped copy is also dropped from the keeper, so it is never offered again after its owner
    // goes away.
    if (snapshot.skipReason) {
        nativeLog(QStringLiteral("Skipping pasteboard change: ") + *snapshot.skipReason);
        lastCopy_.reset();
        return;
    }
    if (snapshot.problem)
        nativeLog(*snapshot.problem);
    if (snapshot.data.isEmpty()) {
        lastCopy_.reset();
        return;
    }
    // The keeper holds every non-empty copy that was not skipped, even one whose formats lead to
    // no event below.
    rememberForKeeper(snapshot);

    QMimeData copied;
    for (auto it = snapshot.data.begin(); it != snapshot.data.end(); ++it)
        copied.setData(it.key(), it.value());
    // Only this process's own copies name Copyloom; every other owner was resolved by the reader.
    const WindowApplication source = clipboard()->ownsClipboard()
                                         ? WindowApplication{QStringLiteral("copyloom"), QStringLiteral("Copyloom")}
                                         : snapshot.source;
    const Value sourceApp = source.name.isEmpty() ? Value() : Value(source.name);
    const Value sourceUrl = optionalString(sourcePageAddress(copied));
    const auto resolvedDetail = resolveSourceDetail(copied, snapshot.data.keys(), source.desktopId);

    QList<QUrl> fileUrls;
    QList<QUrl> otherUrls;
    // URLs are split into files and others only when a uri-list format is present.
    if (snapshot.data.contains(uriListType)) {
        for (const QUrl &url : copied.urls())
            (url.isLocalFile() ? fileUrls : otherUrls).append(url);
    }
    auto textEvent = [&](const QString &text, const std::optional<QString> &detail) {
        report(bridge::Methods::Clipboard::onTextCopied,
               {{"text", text}, {"sourceApp", sourceApp}, {"sourceUrl", sourceUrl}, {"sourceDetail", optionalString(detail)}});
    };
    auto imageEvent = [&](const std::optional<QString> &fileName, const std::optional<QString> &detail) {
        return ValueMap{{"imageFileName", optionalString(fileName)},
                        {"sourceApp", sourceApp},
                        {"sourceUrl", sourceUrl},
                        {"sourceDetail", optionalString(detail)}};
    };

    if (!fileUrls.isEmpty()) {
        const QUrl &url = fileUrls.first();
        const QString path = url.toLocalFile();
        const QString fileName = QFileInfo(path).fileName();
        if (isImageFile(path)) {
            // The file's image, or the text of its address when it cannot be read as one.
            reportImageWhenReady(preparePngFromFileAsync(path), imageEvent(fileName, fileName),
                                 url.toString(QUrl::FullyEncoded));
            return;
        }
        textEvent(url.toString(QUrl::FullyEncoded), fileName);
        return;
    }
    const auto image = std::find_if(snapshot.data.keyBegin(), snapshot.data.keyEnd(),
                                    [](const QString &key) { return key.startsWith(QLatin1String("image/")); });
    if (image != snapshot.data.keyEnd()) {
        // The screenshot guess from the source and the running applications is used only when the
        // content gave no detail.
        const auto detail = resolvedDetail ? resolvedDetail : screenshotDetail(source);
        reportImageWhenReady(preparePngAsync(snapshot.data.value(*image)),
                             imageEvent(ClipboardRules::imageFileName(detail), detail));
        return;
    }
    if (!otherUrls.isEmpty()) {
        textEvent(otherUrls.first().toString(QUrl::FullyEncoded), resolvedDetail);
        return;
    }
    // When no case above applies and no plain text is present, nothing is reported.
    if (snapshot.data.contains(QLatin1String(X11ClipboardReader::textKey)))
        textEvent(QString::fromUtf8(snapshot.data.value(QLatin1String(X11ClipboardReader::textKey))), resolvedDetail);
}

void ClipboardChannel::reportImageWhenReady(QFuture<PreparedPng> png, bridge::ValueMap event,
                                            std::optional<QString> fallbackText)
{
    // The counter is captured now; a result that finishes after a newer change is dropped.
    const qint64 change = changeCount_;
    auto *watcher = new QFutureWatcher<PreparedPng>(this);
    connect(watcher, &QFutureWatcher<PreparedPng>::finished, this,
            [this, watcher, change, event = std::move(event), fallbackText]() mutable {
                // The watcher is parented to this and deleted after its single finished signal.
                watcher->deleteLater();
                if (change != changeCount_)
                    return;
                const PreparedPng result = watcher->result();
                if (result.png) {
                    event[QStringLiteral("bytes")] = *result.png;
                    report(bridge::Methods::Clipboard::onImageCopied, std::move(event));
                    return;
                }
                nativeLog(result.problem);
                // Without fallback text a failed encoding sends nothing. With it, the event turns
                // into a text event that keeps its source fields and detail and drops
                // imageFileName.
                if (fallbackText) {
                    event.erase(QStringLiteral("imageFileName"));
                    event[QStringLiteral("text")] = *fallbackText;
                    report(bridge::Methods::Clipboard::onTextCopied, std::move(event));
                }
            });
    watcher->setFuture(png);
}

std::optional<QString> ClipboardChannel::screenshotDetail(const WindowApplication &source) const
{
    // Checks the source's name and desktop id first, then every running application. An image
    // copied from a viewer while a screenshot tool is running is therefore labelled "Screenshot"
    // too.
    bool screenshotTool = ClipboardRules::looksLikeScreenshotTool(source.name)
                          || ClipboardRules::looksLikeScreenshotTool(source.desktopId);
    if (!screenshotTool) {
        const QStringList running = session_->runningApplications();
        screenshotTool = std::any_of(running.begin(), running.end(), ClipboardRules::looksLikeScreenshotTool);
    }
    return screenshotTool ? std::optional<QString>(QStringLiteral("Screenshot")) : std::nullopt;
}

void ClipboardChannel::report(const QString &method, bridge::ValueMap event)
{
    // Events are sent without waiting for a reply; onPasteboardChanged, when set, is called after
    // every report, including those sent later from reportImageWhenReady.
    channel_.invokeMethod(method, Value(std::move(event)));
    if (onPasteboardChanged)
        onPasteboardChanged();
}

void ClipboardChannel::sendImageCopied(const bridge::ValueMap &event)
{
    // Events built elsewhere are sent through the same report path, so onPasteboardChanged fires
    // for them as well.
    report(bridge::Methods::Clipboard::onImageCopied, event);
}

// --- Keeper ---------------------------------------------------------------------------------

void ClipboardChannel::rememberForKeeper(const ClipboardSnapshot &snapshot)
{
    // Every format of the snapshot is kept with its bytes, so a copy offered again carries all of
    // its formats.
    QList<QPair<QString, QByteArray>> copy;
    for (auto it = snapshot.data.begin(); it != snapshot.data.end(); ++it)
        copy.append({it.key(), it.value()});
    lastCopy_ = std::move(copy);
}

void ClipboardChannel::offerLastCopyAgain()
{
    // Callers check lastCopy_ first. The clipboard takes ownership of the QMimeData, and
    // keeperData_ keeps its address so that the NewOwner change this write causes is seen as the
    // keeper's own.
    auto *data = new QMimeData;
    for (const auto &[format, bytes] : *lastCopy_) {
        // The reader's text key is not a MIME type, so it goes back as plain text through setText;
        // every other format goes back byte for byte.
        if (format == QLatin1String(X11ClipboardReader::textKey))
            data->setText(QString::fromUtf8(bytes));
        else
            data->setData(format, bytes);
    }
    keeperData_ = data;
    clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// --- Writing back, chooser, icons -----------------------------------------------------------

bool ClipboardChannel::copyImageToClipboard(const QString &path)
{
    // Returns false for an empty path, a file that cannot be opened, or an encoding that fails or
    // is empty.
    if (path.isEmpty())
        return false;
    // Stored clips are PNG files, put on the clipboard as they are; anything else is encoded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::optional<QByteArray> png;
    if (QImageReader(&file).format() == "png") {
        // Probing the format moved the read position, so the file is rewound before its bytes are
        // taken as they are.
        file.seek(0);
        png = file.readAll();
    } else {
        png = encodePng(QImage(path));
    }
    if (!png || png->isEmpty())
        return false;
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setData(QStringLiteral("image/png"), *png);
    // A stored clip's file is named by its id: the copy is marked as that clip's, so that it comes
    // back as the same clip and not as a new image.
    const QString id = QFileInfo(path).completeBaseName();
    // Only a base name that parses as a UUID marks the clip; a file named photo.png gets no mark.
    if (!QUuid::fromString(id).isNull())
        data->setData(QLatin1String(copiedClipIdType), id.toUtf8());
    // Monitoring pauses for the write and resumes after 1000 ms. resumeMonitoringAfterCopy then
    // checks the change this write caused, and checkPasteboard recognises the marked clip.
    stopTimer();
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    QTimer::singleShot(1000, this, &ClipboardChannel::resumeMonitoringAfterCopy);
    return true;
}

void ClipboardChannel::pickApplication(const bridge::MethodChannel::Responder &respond)
{
    // The reply is sent once the chooser calls back: a cancel gives a bare success, a pick gives
    // its id and name.
    ApplicationChooser::choose([respond](std::optional<DesktopApplication> app) {
        if (!app) {
            respond(bridge::MethodResult::success());
            return;
        }
        respond(bridge::MethodResult::success(ValueMap{{"bundleId", app->id}, {"name", app->name}}));
    });
}

// A non-list argument gives an empty map. Non-string entries, ids that are not installed and
// applications without an icon PNG are left out, so the map holds only ids that have an icon. The
// installed list is read once per call.
bridge::Value ClipboardChannel::appIcons(const bridge::Value &ids)
{
    ValueMap icons;
    const bridge::ValueList *list = ids.list();
    if (!list)
        return icons;
    const QList<DesktopApplication> installed = DesktopApplications::all();
    for (const Value &entry : *list) {
        const auto id = entry.toString();
        if (!id)
            continue;
        const auto app = std::find_if(installed.begin(), installed.end(),
                                      [&](const DesktopApplication &candidate) { return candidate.id == *id; });
        if (app == installed.end())
            continue;
        if (auto png = DesktopApplications::iconPng(*app))
            icons[*id] = *png;
    }
    return icons;
}

// --- Quick-share hotkey ---------------------------------------------------------------------

bool ClipboardChannel::isQuickShareRegistered() const
{
    // Registered means a grab is held now, not merely that the hotkey object exists.
    return hotkey_ && hotkey_->isGrabbed();
}

// Does nothing while grabbed. The hotkey object and its triggered connection are made once and
// kept across release and grab cycles. A character with no keysym, or a failed grab, is only
// logged and leaves nothing registered.
void ClipboardChannel::startHotkeyMonitor()
{
    if (isQuickShareRegistered())
        return;
    const auto keysym = HotkeyKeys::keysymForCharacter(hotkeyChar_);
    if (!keysym) {
        nativeLog(QStringLiteral("QuickShare: no key code for char '%1'").arg(hotkeyChar_));
        return;
    }
    if (!hotkey_) {
        hotkey_ = new X11GlobalHotkey(X11GlobalHotkey::KeysAfterPress::PassOn, this);
        connect(hotkey_, &X11GlobalHotkey::triggered, this, [this] {
            nativeLog(QStringLiteral("QuickShare triggered via hotkey"));
            if (onQuickShareTrigger)
                onQuickShareTrigger();
        });
    }
    if (!hotkey_->grab(*keysym, HotkeyKeys::fromFlags(hotkeyModifiers_))) {
        nativeLog(QStringLiteral("QuickShare: the key '%1' is taken by another application; not registered").arg(hotkeyChar_));
        return;
    }
    nativeLog(QStringLiteral("QuickShare: registered hotkey (keyCode=%1 mods=%2)")
                  .arg(hotkey_->keycode())
                  .arg(hotkey_->modifierMask()));
}

void ClipboardChannel::stopHotkeyMonitor()
{
    // Release keeps the hotkey object, so a later startHotkeyMonitor grabs again with it.
    if (hotkey_)
        hotkey_->release();
}
