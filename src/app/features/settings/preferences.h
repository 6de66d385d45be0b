#pragma once

#include "bridge/messenger.h"
#include "core/preferences/ignored_apps.h"
#include "data/local/retention_period.h"
#include "features/settings/hotkey.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AnalyticsSink;
class PreferencesStore;
class QJSEngine;
class QQmlEngine;

// One engine's settings: every preference key both halves share, each as a property with a change
// signal. The values are read from the engine's store when it is made (a stored value that does
// not read as its type leaves the default); every change is written through the store, and where
// the host or the usage events must hear of it, they do.
class Preferences : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(double fontScale READ fontScale WRITE setFontScale NOTIFY fontScaleChanged)
    // The name of a RetentionPeriod; a name that names none sets "forever".
    Q_PROPERTY(QString retentionPeriod READ retentionPeriodName WRITE setRetentionPeriodName NOTIFY retentionPeriodChanged)
    Q_PROPERTY(bool retentionInitialized READ retentionInitialized NOTIFY retentionInitializedChanged)
    // [{bundleId, name}], in list order.
    Q_PROPERTY(QVariantList ignoredApps READ ignoredAppsList NOTIFY ignoredAppsChanged)
    Q_PROPERTY(bool ignoreConfidential READ ignoreConfidential WRITE setIgnoreConfidential NOTIFY ignoreConfidentialChanged)
    Q_PROPERTY(bool ignoreTransient READ ignoreTransient WRITE setIgnoreTransient NOTIFY ignoreTransientChanged)
    Q_PROPERTY(bool showDuringScreenSharing READ showDuringScreenSharing WRITE setShowDuringScreenSharing NOTIFY showDuringScreenSharingChanged)
    Q_PROPERTY(bool soundsEnabled READ soundsEnabled WRITE setSoundsEnabled NOTIFY soundsEnabledChanged)
    Q_PROPERTY(bool soundCopy READ soundCopy WRITE setSoundCopy NOTIFY soundCopyChanged)
    Q_PROPERTY(bool soundPaste READ soundPaste WRITE setSoundPaste NOTIFY soundPasteChanged)
    Q_PROPERTY(bool soundDelete READ soundDelete WRITE setSoundDelete NOTIFY soundDeleteChanged)
    Q_PROPERTY(bool soundSelect READ soundSelect WRITE setSoundSelect NOTIFY soundSelectChanged)
    Q_PROPERTY(bool soundDeselect READ soundDeselect WRITE setSoundDeselect NOTIFY soundDeselectChanged)
    Q_PROPERTY(bool quickSearchEnabled READ quickSearchEnabled WRITE setQuickSearchEnabled NOTIFY quickSearchEnabledChanged)
    Q_PROPERTY(QString quickSearchChar READ quickSearchChar NOTIFY quickSearchHotkeyChanged)
    Q_PROPERTY(qint64 quickSearchModifiers READ quickSearchModifiers NOTIFY quickSearchHotkeyChanged)
    Q_PROPERTY(bool quickShareEnabled READ quickShareEnabled WRITE setQuickShareEnabled NOTIFY quickShareEnabledChanged)
    Q_PROPERTY(QString quickShareChar READ quickShareChar NOTIFY quickShareHotkeyChanged)
    Q_PROPERTY(qint64 quickShareModifiers READ quickShareModifiers NOTIFY quickShareHotkeyChanged)
    // Changed through toggleScreenshotWatcher(): the host switches first.
    Q_PROPERTY(bool screenshotWatcherEnabled READ screenshotWatcherEnabled NOTIFY screenshotWatcherEnabledChanged)
    // Changed through setLaunchAtLogin(): the host's autostart entry is the truth.
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool launchAtLoginInitialized READ launchAtLoginInitialized NOTIFY launchAtLoginInitializedChanged)
    Q_PROPERTY(bool quickPasteTipShown READ quickPasteTipShown NOTIFY quickPasteTipShownChanged)
    // Empty for no board.
    Q_PROPERTY(QString destinationBoardId READ destinationBoardIdText WRITE setDestinationBoardIdText NOTIFY destinationBoardIdChanged)

public:
    // messenger: the engine's host channels (null: every host call fails as unanswered).
    Preferences(PreferencesStore &store, bridge::Messenger *messenger, AnalyticsSink &analytics, QObject *parent = nullptr);

    // The calling engine's instance (see core/qml/engine_singletons.h).
    static Preferences *create(QQmlEngine *engine, QJSEngine *);

    PreferencesStore &store() const { return store_; }

    QString themeMode() const { return themeMode_; }
    // Stores the mode and tells the host ("setAppearance"; its failure is logged).
    void setThemeMode(const QString &mode);
    // The mode the host announced for this engine: nothing is stored.
    Q_INVOKABLE void applyThemeModeFromHost(const QString &mode);
    // "light" and "dark"; anything else follows the system.
    static QString themeModeNamed(const QString &name);

    double fontScale() const { return fontScale_; }
    void setFontScale(double scale);

    RetentionPeriod retentionPeriod() const { return retentionPeriod_; }
    QString retentionPeriodName() const { return RetentionPeriods::name(retentionPeriod_); }
    // Stores the period and that one was chosen; records "retention_period_set".
    void setRetentionPeriod(RetentionPeriod period);
    void setRetentionPeriodName(const QString &name) { setRetentionPeriod(RetentionPeriods::fromStoredName(name)); }
    bool retentionInitialized() const { return retentionInitialized_; }
    // The period the start-up purge uses: the stored name, forever when none matches.
    static RetentionPeriod storedRetentionPeriod(const PreferencesStore &store);

    const QList<IgnoredApp> &ignoredApps() const { return ignoredApps_; }
    QVariantList ignoredAppsList() const;
    // Asks the host to let the user choose an application and appends it when it is new; the
    // added app, or nothing (cancelled, already listed, no host chooser).
    QCoro::Task<std::optional<IgnoredApp>> pickAndAddIgnoredApp();
    Q_INVOKABLE void removeIgnoredApp(const QString &bundleId);
    // The icons of the listed apps as PNG bytes by id ("appIcons"); empty for an empty list, a
    // null answer or no host handler. Other failures reach the caller.
    QCoro::Task<QHash<QString, QByteArray>> loadIgnoredAppIcons();

    bool ignoreConfidential() const { return ignoreConfidential_; }
    void setIgnoreConfidential(bool value);
    bool ignoreTransient() const { return ignoreTransient_; }
    void setIgnoreTransient(bool value);
    bool showDuringScreenSharing() const { return showDuringScreenSharing_; }
    // Also tells the host ("setScreenSharingVisible"; its failure is logged).
    void setShowDuringScreenSharing(bool value);

    bool soundsEnabled() const { return soundsEnabled_; }
    void setSoundsEnabled(bool value);
    // name: one of bridge::PrefKeys::soundEffectNames. Turning a sound on plays it once.
    bool soundEffect(const QString &name) const { return soundEffects_.value(name, true); }
    Q_INVOKABLE void setSoundEffect(const QString &name, bool value);
    bool soundCopy() const { return soundEffect(QStringLiteral("copy")); }
    void setSoundCopy(bool value) { setSoundEffect(QStringLiteral("copy"), value); }
    bool soundPaste() const { return soundEffect(QStringLiteral("paste")); }
    void setSoundPaste(bool value) { setSoundEffect(QStringLiteral("paste"), value); }
    bool soundDelete() const { return soundEffect(QStringLiteral("delete")); }
    void setSoundDelete(bool value) { setSoundEffect(QStringLiteral("delete"), value); }
    bool soundSelect() const { return soundEffect(QStringLiteral("select")); }
    void setSoundSelect(bool value) { setSoundEffect(QStringLiteral("select"), value); }
    bool soundDeselect() const { return soundEffect(QStringLiteral("deselect")); }
    void setSoundDeselect(bool value) { setSoundEffect(QStringLiteral("deselect"), value); }

    // Each change is stored and recorded ("quick_search_enabled" / "quick_share_enabled").
    bool quickSearchEnabled() const { return quickSearchEnabled_; }
    void setQuickSearchEnabled(bool value);
    bool quickShareEnabled() const { return quickShareEnabled_; }
    void setQuickShareEnabled(bool value);

    // Stored char, then modifiers; recorded as "hotkey_changed" with the feature.
    const Hotkey &quickSearchHotkey() const { return quickSearchHotkey_; }
    void setQuickSearchHotkey(const Hotkey &hotkey);
    Q_INVOKABLE void setQuickSearchHotkey(const QString &character, qint64 modifiers) { setQuickSearchHotkey(Hotkey{character, modifiers}); }
    QString quickSearchChar() const { return quickSearchHotkey_.character; }
    qint64 quickSearchModifiers() const { return quickSearchHotkey_.modifiers; }
    const Hotkey &quickShareHotkey() const { return quickShareHotkey_; }
    void setQuickShareHotkey(const Hotkey &hotkey);
    Q_INVOKABLE void setQuickShareHotkey(const QString &character, qint64 modifiers) { setQuickShareHotkey(Hotkey{character, modifiers}); }
    QString quickShareChar() const { return quickShareHotkey_.character; }
    qint64 quickShareModifiers() const { return quickShareHotkey_.modifiers; }

    bool screenshotWatcherEnabled() const { return screenshotWatcherEnabled_; }
    // Flips the setting once the host has switched; a failing host call reaches the caller and
    // changes nothing.
    QCoro::Task<> toggleScreenshotWatcher();

    bool launchAtLogin() const { return launchAtLogin_; }
    bool launchAtLoginInitialized() const { return launchAtLoginInitialized_; }
    // The first run turns the host's autostart entry on once; then the state follows what the host
    // reports ("isEnabled"). Failures are logged and leave the state.
    QCoro::Task<> loadLaunchAtLogin();
    // Switches the host's entry, then stores; a failure is logged, passed on, and changes nothing.
    QCoro::Task<> setLaunchAtLogin(bool value);

    // Counted as dismissed unless the file holds nothing for it.
    bool quickPasteTipShown() const { return quickPasteTipShown_; }
    Q_INVOKABLE void dismissQuickPasteTip();

    const std::optional<QString> &destinationBoardId() const { return destinationBoardId_; }
    // Stores the board, or removes the key for none; a failing write throws PreferencesError.
    void setDestinationBoardId(const std::optional<QString> &boardId);
    QString destinationBoardIdText() const { return destinationBoardId_.value_or(QString()); }
    void setDestinationBoardIdText(const QString &boardId);

signals:
    void themeModeChanged();
    void fontScaleChanged();
    void retentionPeriodChanged();
    void retentionInitializedChanged();
    void ignoredAppsChanged();
    void ignoreConfidentialChanged();
    void ignoreTransientChanged();
    void showDuringScreenSharingChanged();
    void soundsEnabledChanged();
    void soundCopyChanged();
    void soundPasteChanged();
    void soundDeleteChanged();
    void soundSelectChanged();
    void soundDeselectChanged();
    void quickSearchEnabledChanged();
    void quickShareEnabledChanged();
    void quickSearchHotkeyChanged();
    void quickShareHotkeyChanged();
    void screenshotWatcherEnabledChanged();
    void launchAtLoginChanged();
    void launchAtLoginInitializedChanged();
    void quickPasteTipShownChanged();
    void destinationBoardIdChanged();

private:
    void load();
    // The stored text of a key when the key table accepts it; nothing (the default in force, as
    // `config get` reports) when nothing or something the table refuses is stored.
    std::optional<QString> storedText(const QString &key) const;
    bool storedBool(const QString &key) const;
    Hotkey loadHotkey(const QString &characterKey, const QString &modifiersKey, const Hotkey &earlierDefault);
    void saveIgnoredApps(QList<IgnoredApp> apps);
    void storeHotkey(const QString &characterKey, const QString &modifiersKey, const Hotkey &hotkey);
    void setLaunchAtLoginState(bool value);
    void setLaunchAtLoginInitialized();
    // A message the host may have no handler for (that is fine); another failure is logged.
    QCoro::Task<> tellHost(QString channel, QString method, bridge::Value arguments, QString tag);

    PreferencesStore &store_;
    QPointer<bridge::Messenger> messenger_;
    AnalyticsSink &analytics_;

    QString themeMode_;
    double fontScale_ = 1.0;
    RetentionPeriod retentionPeriod_;
    bool retentionInitialized_ = false;
    QList<IgnoredApp> ignoredApps_;
    bool ignoreConfidential_ = true;
    bool ignoreTransient_ = true;
    bool showDuringScreenSharing_ = true;
    bool soundsEnabled_ = true;
    QHash<QString, bool> soundEffects_;
    bool quickSearchEnabled_ = false;
    bool quickShareEnabled_ = false;
    Hotkey quickSearchHotkey_;
    Hotkey quickShareHotkey_;
    bool screenshotWatcherEnabled_ = false;
    bool launchAtLogin_ = false;
    bool launchAtLoginInitialized_ = false;
    bool quickPasteTipShown_ = true;
    std::optional<QString> destinationBoardId_;
};
