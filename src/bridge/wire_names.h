#pragma once

#include <QList>
#include <QString>

#include <optional>

// The names App and the host speak to each other with, defined once for both halves and the
// tests: channels and their methods, preference keys, secret-store keys, the defaults both halves
// fall back on, the stored hotkey modifier bits and how a stored bool is read. These names are
// on the wire and in users' files: they never change.
namespace bridge {

namespace Channels {
inline const QString prefix = QStringLiteral("com.snipwell/");
inline const QString clipboard = QStringLiteral("com.snipwell/clipboard");
inline const QString statusbar = QStringLiteral("com.snipwell/statusbar");
inline const QString panel = QStringLiteral("com.snipwell/panel");
inline const QString quicksearch = QStringLiteral("com.snipwell/quicksearch");
inline const QString paneldrag = QStringLiteral("com.snipwell/paneldrag");
inline const QString launchAtLogin = QStringLiteral("com.snipwell/launchAtLogin");
inline const QString icloudSync = QStringLiteral("com.snipwell/icloudSync");
inline const QString screenshotWatcher = QStringLiteral("com.snipwell/screenshotWatcher");
// What the command line asks of a running instance, passed on by the host.
inline const QString commands = QStringLiteral("com.snipwell/commands");
} // namespace Channels

// Method names by channel. The host answers those of "to the host", App those of "to App".
namespace Methods {

namespace Clipboard {
// To App.
inline const QString onTextCopied = QStringLiteral("onTextCopied");
inline const QString onImageCopied = QStringLiteral("onImageCopied");
// To the host.
inline const QString startMonitoring = QStringLiteral("startMonitoring");
inline const QString stopMonitoring = QStringLiteral("stopMonitoring");
inline const QString pauseMonitoringForCopy = QStringLiteral("pauseMonitoringForCopy");
inline const QString resumeMonitoringAfterCopy = QStringLiteral("resumeMonitoringAfterCopy");
inline const QString copyImageToClipboard = QStringLiteral("copyImageToClipboard");
inline const QString playSound = QStringLiteral("playSound");
inline const QString pickApplication = QStringLiteral("pickApplication");
inline const QString appIcons = QStringLiteral("appIcons");
inline const QString enableQuickShare = QStringLiteral("enableQuickShare");
inline const QString disableQuickShare = QStringLiteral("disableQuickShare");
inline const QString setQuickShareHotkey = QStringLiteral("setQuickShareHotkey");
} // namespace Clipboard

namespace StatusBar {
// To App.
inline const QString toggleMonitoring = QStringLiteral("toggleMonitoring");
inline const QString monitoringStateChanged = QStringLiteral("monitoringStateChanged");
inline const QString setDestinationBoard = QStringLiteral("setDestinationBoard");
inline const QString refreshDashboard = QStringLiteral("refreshDashboard");
// To the host.
inline const QString syncMonitoringState = QStringLiteral("syncMonitoringState");
inline const QString refreshPanel = QStringLiteral("refreshPanel");
inline const QString notifyPanelDestination = QStringLiteral("notifyPanelDestination");
inline const QString setAppearance = QStringLiteral("setAppearance");
inline const QString setScreenSharingVisible = QStringLiteral("setScreenSharingVisible");
inline const QString isTrayAvailable = QStringLiteral("isTrayAvailable");
} // namespace StatusBar

namespace Panel {
// To the panel engine.
inline const QString refresh = QStringLiteral("refresh");
inline const QString panelOpened = QStringLiteral("panelOpened");
inline const QString panelClosed = QStringLiteral("panelClosed");
inline const QString showQuickSearch = QStringLiteral("showQuickSearch");
inline const QString hideQuickSearch = QStringLiteral("hideQuickSearch");
inline const QString showQuickShare = QStringLiteral("showQuickShare");
inline const QString monitoringStateChanged = QStringLiteral("monitoringStateChanged");
inline const QString themeModeChanged = QStringLiteral("themeModeChanged");
inline const QString compositingChanged = QStringLiteral("compositingChanged");
// Both ways: the board the panel shows, and the one the user picked there.
inline const QString setDestinationBoard = QStringLiteral("setDestinationBoard");
// To the host.
inline const QString hidePanel = QStringLiteral("hidePanel");
inline const QString openMainWindow = QStringLiteral("openMainWindow");
inline const QString toggleMonitoring = QStringLiteral("toggleMonitoring");
inline const QString refreshDashboard = QStringLiteral("refreshDashboard");
inline const QString dismissQuickSearch = QStringLiteral("dismissQuickSearch");
inline const QString makeKeyWindow = QStringLiteral("makeKeyWindow");
inline const QString resignKeyWindow = QStringLiteral("resignKeyWindow");
} // namespace Panel

namespace QuickSearch {
inline const QString enable = QStringLiteral("enable");
inline const QString disable = QStringLiteral("disable");
inline const QString setHotkey = QStringLiteral("setHotkey");
inline const QString checkAccessibility = QStringLiteral("checkAccessibility");
inline const QString requestAccessibility = QStringLiteral("requestAccessibility");
inline const QString openAccessibilitySettings = QStringLiteral("openAccessibilitySettings");
inline const QString updateOverlaySurface = QStringLiteral("updateOverlaySurface");
inline const QString pasteText = QStringLiteral("pasteText");
inline const QString pasteImage = QStringLiteral("pasteImage");
inline const QString dismissQuickSearch = QStringLiteral("dismissQuickSearch");
} // namespace QuickSearch

namespace PanelDrag {
// To the host.
inline const QString startNativeDragText = QStringLiteral("startNativeDragText");
inline const QString startNativeDragImage = QStringLiteral("startNativeDragImage");
} // namespace PanelDrag

namespace Commands {
// To App.
inline const QString copyItem = QStringLiteral("copyItem");
} // namespace Commands

namespace Sync {
// To the host.
inline const QString isAvailable = QStringLiteral("isAvailable");
inline const QString uploadItem = QStringLiteral("uploadItem");
inline const QString downloadItems = QStringLiteral("downloadItems");
inline const QString markDeleted = QStringLiteral("markDeleted");
inline const QString updatePin = QStringLiteral("updatePin");
// From the command line.
inline const QString status = QStringLiteral("status");
inline const QString setUp = QStringLiteral("setUp");
} // namespace Sync

namespace LaunchAtLogin {
inline const QString isEnabled = QStringLiteral("isEnabled");
inline const QString enable = QStringLiteral("enable");
inline const QString disable = QStringLiteral("disable");
} // namespace LaunchAtLogin

namespace ScreenshotWatcher {
inline const QString enable = QStringLiteral("enable");
inline const QString disable = QStringLiteral("disable");
inline const QString getEnabled = QStringLiteral("getEnabled");
} // namespace ScreenshotWatcher

} // namespace Methods

// Preference keys, without the file's key prefix (see preferences_location.h).
namespace PrefKeys {
inline const QString themeMode = QStringLiteral("pref_theme_mode");
inline const QString fontScale = QStringLiteral("pref_font_scale");
inline const QString retentionPeriod = QStringLiteral("pref_retention_period");
inline const QString retentionInitialized = QStringLiteral("pref_retention_initialized");
inline const QString ignoredApps = QStringLiteral("pref_ignored_apps");
inline const QString ignoreConfidential = QStringLiteral("pref_ignore_confidential");
inline const QString ignoreTransient = QStringLiteral("pref_ignore_transient");
inline const QString showDuringScreenSharing = QStringLiteral("pref_show_during_screen_sharing");
inline const QString soundsEnabled = QStringLiteral("pref_sounds_enabled");
inline const QString quickSearchEnabled = QStringLiteral("pref_quick_search_enabled");
inline const QString quickSearchChar = QStringLiteral("pref_quick_search_char");
inline const QString quickSearchModifiers = QStringLiteral("pref_quick_search_modifiers");
inline const QString quickShareEnabled = QStringLiteral("pref_quick_share_enabled");
inline const QString quickShareChar = QStringLiteral("pref_quick_share_char");
inline const QString quickShareModifiers = QStringLiteral("pref_quick_share_modifiers");
inline const QString screenshotWatcherEnabled = QStringLiteral("pref_screenshot_watcher_enabled");
inline const QString launchAtLogin = QStringLiteral("pref_launch_at_login");
inline const QString launchAtLoginInitialized = QStringLiteral("pref_launch_at_login_initialized");
inline const QString quickPasteTipShown = QStringLiteral("pref_quick_paste_tip_shown");
inline const QString destinationBoardId = QStringLiteral("pref_destination_board_id");
inline const QString analyticsClientId = QStringLiteral("analytics_client_id");
inline const QString analyticsLastDau = QStringLiteral("analytics_last_dau_yyyymmdd");
inline const QString analyticsEndpoint = QStringLiteral("analytics_endpoint");
inline const QString analyticsMeasurementId = QStringLiteral("analytics_measurement_id");
inline const QString analyticsApiSecret = QStringLiteral("analytics_api_secret");
// The user's PostgreSQL database that sync goes through (empty: sync is off), and a CA file to
// verify its server's certificate with.
inline const QString syncUrl = QStringLiteral("sync_url");
inline const QString syncCaFile = QStringLiteral("sync_ca_file");
// Where feedback mail is addressed (empty: the mail client asks).
inline const QString feedbackAddress = QStringLiteral("feedback_address");
// Set once the dashboard has told the user that the desktop shows no tray.
inline const QString trayNoticeShown = QStringLiteral("tray_notice_shown");

// The sound effects that have a switch of their own, by the name "playSound" takes.
inline const QList<QString> soundEffectNames = {QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("delete"),
                                                QStringLiteral("select"), QStringLiteral("deselect")};
// "pref_sound_" + the effect's name.
inline QString soundEffect(const QString &effectName)
{
    return QStringLiteral("pref_sound_") + effectName;
}
} // namespace PrefKeys

// Keys of the secret store. The PIN's first three were kept in the preferences file by earlier
// versions, and are moved out of it when found there.
namespace SecretKeys {
inline const QString pinHash = QStringLiteral("tz_pin_hash");
inline const QString requireAuth = QStringLiteral("tz_require_auth");
inline const QString biometricEnabled = QStringLiteral("tz_biometric_enabled");
// Wrong PIN entries in a row and the time of the next allowed try, beside the verifier.
inline const QString pinAttempts = QStringLiteral("tz_pin_attempts");
// The sync database's password (absent when it needs none) and the passphrase its records are
// sealed with.
inline const QString syncPassword = QStringLiteral("sync_password");
inline const QString syncPassphrase = QStringLiteral("sync_passphrase");
} // namespace SecretKeys

// An application whose copies are not captured: its desktop-file id and its display name.
struct IgnoredApp
{
    QString bundleId;
    QString name;

    bool operator==(const IgnoredApp &) const = default;
};

// The ignored applications when the user has stored no list: the desktop's password managers.
inline const QList<IgnoredApp> &defaultIgnoredApps()
{
    static const QList<IgnoredApp> apps = {
        {QStringLiteral("org.gnome.seahorse.Application"), QStringLiteral("Passwords and Keys")},
        {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC")},
        {QStringLiteral("org.kde.kwalletmanager5"), QStringLiteral("KWalletManager")},
    };
    return apps;
}

// A hotkey is stored as a character and the sum of these modifier bits. On Linux, command means
// Super and option means Alt.
namespace HotkeyModifiers {
inline constexpr qint64 shift = 0x20000;
inline constexpr qint64 control = 0x40000;
inline constexpr qint64 option = 0x80000;
inline constexpr qint64 command = 0x100000;
inline constexpr qint64 commandShift = command | shift;
inline constexpr qint64 optionShift = option | shift;
} // namespace HotkeyModifiers

// A stored bool's text: "true"/"1" or "false"/"0", any case and surrounding space; else nothing.
inline std::optional<bool> parseStoredBool(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace bridge
