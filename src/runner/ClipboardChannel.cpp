#include "ClipboardChannel.h"

#include "SoundEffects.h"
#include "platform/ApplicationChooser.h"
#include "platform/ClipboardRules.h"
#include "platform/DesktopApplications.h"
#include "platform/PngEncoding.h"
#include "platform/HostPreferences.h"
#include "platform/HotkeyKeys.h"
#include "platform/NativeLog.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "platform/x11/X11Session.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace {

using bridge::Value;
using bridge::ValueMap;

constexpr int settleDelayMs = 50;
constexpr qsizetype maxTextBytes = 10 * 1024 * 1024;
const QString uriListType = QStringLiteral("text/uri-list");

QClipboard *clipboard() { return QGuiApplication::clipboard(); }

Value optionalString(const std::optional<QString> &s) { return s ? Value(*s) : Value(); }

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

bool isImageFile(const QString &path)
{
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path).name().startsWith(QLatin1String("image/"));
}

} // namespace

ClipboardChannel::ClipboardChannel(bridge::Messenger *mainMessenger, std::unique_ptr<DesktopSession> session,
                                   QObject *parent)
    : QObject(parent),
      channel_(mainMessenger, bridge::Messenger::Side::Host, QLatin1String(channelName)),
      session_(session ? std::move(session) : std::make_unique<X11Session>())
{
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleCall(call, respond, true);
    });
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settleDelayMs);
    connect(&settleTimer_, &QTimer::timeout, this, &ClipboardChannel::checkPasteboard);
    connect(clipboard(), &QClipboard::changed, this, &ClipboardChannel::clipboardChanged);

    if (auto c = HostPreferences::stringValue(QStringLiteral("pref_quick_share_char")))
        hotkeyChar_ = *c;
    if (auto m = HostPreferences::intValue(QStringLiteral("pref_quick_share_modifiers")); m && *m >= 0)
        hotkeyModifiers_ = quint64(*m);
    if (HostPreferences::boolValue(QStringLiteral("pref_quick_share_enabled"), false))
        startHotkeyMonitor();
}

ClipboardChannel::~ClipboardChannel()
{
    stopTimer();
    stopHotkeyMonitor();
}

void ClipboardChannel::registerPanelMessenger(bridge::Messenger *panelMessenger)
{
    panelChannel_ = std::make_unique<bridge::MethodChannel>(panelMessenger, bridge::Messenger::Side::Host,
                                                            QLatin1String(channelName));
    panelChannel_->setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleCall(call, respond, false);
    });
}

void ClipboardChannel::handleCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond,
                                  bool fullSet)
{
    const QString &m = call.method;
    if (m == QLatin1String("pauseMonitoringForCopy")) {
        stopTimer();
    } else if (m == QLatin1String("resumeMonitoringAfterCopy")) {
        resumeMonitoringAfterCopy();
    } else if (m == QLatin1String("copyImageToClipboard")) {
        const auto path = call.arguments.toString();
        respond(bridge::MethodResult::success(path ? copyImageToClipboard(*path) : false));
        return;
    } else if (m == QLatin1String("playSound")) {
        SoundEffects::play(call.arguments.toString());
    } else if (!fullSet) {
        respond(bridge::MethodResult::notImplemented());
        return;
    } else if (m == QLatin1String("startMonitoring")) {
        startTimer();
    } else if (m == QLatin1String("stopMonitoring")) {
        stopTimer();
    } else if (m == QLatin1String("pickApplication")) {
        pickApplication(respond);
        return;
    } else if (m == QLatin1String("appIcons")) {
        respond(bridge::MethodResult::success(appIcons(call.arguments)));
        return;
    } else if (m == QLatin1String("enableQuickShare")) {
        startHotkeyMonitor();
    } else if (m == QLatin1String("disableQuickShare")) {
        stopHotkeyMonitor();
    } else if (m == QLatin1String("setQuickShareHotkey")) {
        const auto character = call.arguments[QStringLiteral("char")].toString();
        const auto modifiers = call.arguments[QStringLiteral("modifiers")].toInt();
        // The bits are unsigned on the wire; a negative value is malformed and changes nothing.
        if (character && modifiers && *modifiers >= 0) {
            hotkeyChar_ = *character;
            hotkeyModifiers_ = quint64(*modifiers);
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
    if (monitoring_)
        return;
    lastChangeCount_ = changeCount_;
    nativeLog(QStringLiteral("Starting clipboard timer, initial changeCount: %1").arg(lastChangeCount_));
    monitoring_ = true;
}

void ClipboardChannel::stopTimer()
{
    monitoring_ = false;
    settleTimer_.stop();
}

void ClipboardChannel::resumeMonitoringAfterCopy()
{
    if (changeCount_ != lastChangeCount_)
        checkPasteboard();
    lastChangeCount_ = changeCount_;
    startTimer();
}

void ClipboardChannel::clipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard)
        return;
    // The keeper's own offer is the same copy again, not a new one.
    if (keeperData_ && clipboard()->ownsClipboard() && clipboard()->mimeData() == keeperData_.data())
        return;
    if (!session_->clipboardHasOwner() && lastCopy_) {
        offerLastCopyAgain();
        return;
    }
    ++changeCount_;
    // New content replaces what the keeper holds; it is taken again once this change is recorded.
    lastCopy_.reset();
    sourceAtChange_ = session_->activeApplication();
    if (monitoring_)
        settleTimer_.start();
}

void ClipboardChannel::checkPasteboard()
{
    if (changeCount_ == lastChangeCount_)
        return;
    nativeLog(QStringLiteral("Pasteboard changed: %1 -> %2").arg(lastChangeCount_).arg(changeCount_));
    lastChangeCount_ = changeCount_;

    // With no owner the clipboard is empty, whatever types Qt still remembers of the last one.
    const QMimeData *data = session_->clipboardHasOwner() ? clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
    const QStringList formats = data ? data->formats() : QStringList();
    const WindowApplication source = sourceAtChange_;
    const Value sourceApp = source.name.isEmpty() ? Value() : Value(source.name);

    const QString hintType = QLatin1String(ClipboardRules::passwordManagerHintType);
    const ClipboardRules::PrivacySettings privacy{
        HostPreferences::boolValue(QStringLiteral("pref_ignore_confidential"), true),
        HostPreferences::boolValue(QStringLiteral("pref_ignore_transient"), true),
        ClipboardRules::ignoredApplications(HostPreferences::stringValue(QStringLiteral("pref_ignored_apps")))};
    const QByteArray hint = formats.contains(hintType) ? data->data(hintType) : QByteArray();
    if (auto reason = ClipboardRules::privacySkipReason(formats, hint, source.desktopId, privacy)) {
        nativeLog(QStringLiteral("Skipping pasteboard change: ") + *reason);
        lastCopy_.reset();
        return;
    }
    if (!data || formats.isEmpty()) {
        lastCopy_.reset();
        return;
    }
    rememberForKeeper(*data);
    // Every read from the owner is a transfer between processes: the source, the details and the
    // addresses come from the copy the keeper has just taken.
    QMimeData copied;
    for (const auto &[format, bytes] : *lastCopy_)
        copied.setData(format, bytes);

    const Value sourceUrl = optionalString(sourcePageAddress(copied));
    const auto resolvedDetail = resolveSourceDetail(copied, formats, source.desktopId);

    QList<QUrl> fileUrls;
    QList<QUrl> otherUrls;
    if (formats.contains(uriListType)) {
        for (const QUrl &url : copied.urls())
            (url.isLocalFile() ? fileUrls : otherUrls).append(url);
    }

    auto textEvent = [&](const QString &text, const std::optional<QString> &detail) {
        report(QStringLiteral("onTextCopied"),
               {{"text", text}, {"sourceApp", sourceApp}, {"sourceUrl", sourceUrl}, {"sourceDetail", optionalString(detail)}});
    };
    auto imageEvent = [&](const QByteArray &png, const std::optional<QString> &fileName, const std::optional<QString> &detail) {
        report(QStringLiteral("onImageCopied"), {{"bytes", png},
                                                 {"imageFileName", optionalString(fileName)},
                                                 {"sourceApp", sourceApp},
                                                 {"sourceUrl", sourceUrl},
                                                 {"sourceDetail", optionalString(detail)}});
    };
    auto clipboardImage = [&]() { return qvariant_cast<QImage>(data->imageData()); };

    if (!fileUrls.isEmpty()) {
        const QUrl &url = fileUrls.first();
        const QString path = url.toLocalFile();
        const QString fileName = QFileInfo(path).fileName();
        if (isImageFile(path)) {
            QImage image(path);
            if (image.isNull() && data->hasImage())
                image = clipboardImage();
            if (auto png = encodePng(image)) {
                imageEvent(*png, fileName, fileName);
                return;
            }
        }
        textEvent(url.toString(QUrl::FullyEncoded), fileName);
        return;
    }
    if (data->hasImage()) {
        if (auto png = encodePng(clipboardImage())) {
            const auto detail = resolvedDetail ? resolvedDetail : screenshotDetail(source);
            imageEvent(*png, ClipboardRules::imageFileName(detail), detail);
        }
        return;
    }
    if (!otherUrls.isEmpty()) {
        textEvent(otherUrls.first().toString(QUrl::FullyEncoded), resolvedDetail);
        return;
    }
    if (data->hasText()) {
        const QString text = data->text();
        const qsizetype bytes = text.toUtf8().size();
        if (bytes > maxTextBytes) {
            nativeLog(QStringLiteral("Skipping oversized text clip (%1 bytes > 10 MB limit)").arg(bytes));
            return;
        }
        textEvent(text, resolvedDetail);
    }
}

std::optional<QString> ClipboardChannel::screenshotDetail(const WindowApplication &source) const
{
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
    channel_.invokeMethod(method, Value(std::move(event)));
    if (onPasteboardChanged)
        onPasteboardChanged();
}

void ClipboardChannel::sendImageCopied(const bridge::ValueMap &event)
{
    report(QStringLiteral("onImageCopied"), event);
}

// --- Keeper ---------------------------------------------------------------------------------

void ClipboardChannel::rememberForKeeper(const QMimeData &data)
{
    QList<QPair<QString, QByteArray>> copy;
    for (const QString &format : data.formats()) {
        // Qt's own image format is derived from the real image types, which are copied instead.
        if (format == QLatin1String("application/x-qt-image"))
            continue;
        if (format.contains(QLatin1Char('/')) || format == QLatin1String(ClipboardRules::passwordManagerHintType))
            copy.append({format, data.data(format)});
    }
    lastCopy_ = std::move(copy);
}

void ClipboardChannel::offerLastCopyAgain()
{
    auto *data = new QMimeData;
    for (const auto &[format, bytes] : *lastCopy_)
        data->setData(format, bytes);
    keeperData_ = data;
    clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// --- Writing back, chooser, icons -----------------------------------------------------------

bool ClipboardChannel::copyImageToClipboard(const QString &path)
{
    const QImage image(path);
    const auto png = encodePng(image);
    if (path.isEmpty() || !png)
        return false;
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setData(QStringLiteral("image/png"), *png);
    stopTimer();
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    QTimer::singleShot(1000, this, &ClipboardChannel::resumeMonitoringAfterCopy);
    return true;
}

void ClipboardChannel::pickApplication(const bridge::MethodChannel::Responder &respond)
{
    ApplicationChooser::choose([respond](std::optional<DesktopApplication> app) {
        if (!app) {
            respond(bridge::MethodResult::success());
            return;
        }
        respond(bridge::MethodResult::success(ValueMap{{"bundleId", app->id}, {"name", app->name}}));
    });
}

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
    return hotkey_ && hotkey_->isGrabbed();
}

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
        hotkey_ = new X11GlobalHotkey(this);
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
    if (hotkey_)
        hotkey_->release();
}
