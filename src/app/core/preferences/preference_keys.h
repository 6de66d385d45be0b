#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <optional>
#include <vector>

// The preference keys App uses, without the namespace prefix.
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

// "pref_sound_" + the effect's name.
QString soundEffect(const QString &effectName);
} // namespace PrefKeys

// One known key: its value type, its default (nothing when absence means "none") and what else a
// value must be beyond its type. A stored value that breaks these rules counts as absent: the
// default is in force.
struct PreferenceKeyInfo
{
    enum class Type { String, Bool, Int, Double };
    // The fault of a text that has the right type, or nothing when it is a valid value.
    using Rule = std::function<std::optional<QString>(const QString &text)>;

    QString key;
    Type type;
    std::optional<QVariant> defaultValue;
    QStringList choices;                    // String: one of these (empty: any)
    std::optional<double> minimum, maximum; // Int, Double: inclusive bounds
    Rule rule;                              // any further check
    bool secret = false;                    // shown as "(set)", never in the clear
};

namespace PreferenceCatalog {

const std::vector<PreferenceKeyInfo> &all();
const PreferenceKeyInfo *find(const QString &key);
QString typeName(PreferenceKeyInfo::Type type);

// Why a text is not a valid value of the key (wrong type, out of range, not a choice, ...), or
// nothing when it is valid.
std::optional<QString> problem(const PreferenceKeyInfo &info, const QString &text);
// The default as the preferences file would hold it ("true", "1", "system"); nothing when the key
// has no default.
std::optional<QString> defaultText(const PreferenceKeyInfo &info);
// The text in force: the stored text when it is valid, else the default's.
std::optional<QString> effectiveText(const PreferenceKeyInfo &info, const std::optional<QString> &stored);
// The allowed values in words, for messages: "one of system, light, dark", "a number from 0.5 to 3".
QString allowedValues(const PreferenceKeyInfo &info);

} // namespace PreferenceCatalog
