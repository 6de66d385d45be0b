/*
 * Gathers every user preference in one QML singleton. load reads each value from the store and
 * uses the catalogue's default for a missing or rejected entry; each setter keeps the field, its
 * change signal and the store in step. Some setters also call the host over bridge channels:
 * theme, screen-sharing visibility, sound playback, the screenshot watcher and launch at login.
 * The launch-at-login state comes only from the host, through loadLaunchAtLogin. Field changes go
 * through assign, so a signal fires only for a real difference, while the store is written on
 * every call.
 */
#include "features/settings/preferences.h"

#include "bridge/method_channel.h"
#include "bridge/wire_names.h"
#include "core/host/host_call.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/qml/engine_singletons.h"
#include "core/utils/logger.h"
#include "data/local/store_listeners.h"

namespace {

// The default the preference table gives a key.
QVariant defaultOf(const QString &key)
{
    const PreferenceKeyInfo *info = PreferenceCatalog::find(key);
    return info && info->defaultValue ? *info->defaultValue : QVariant();
}

// Sets a field and emits its change signal when the value differs.
template <typename T, typename Signal>
void assign(Preferences *owner, T &field, const T &value, Signal signal)
{
    // Takes a pointer-to-member signal so one helper serves every field; the callers write the
    // store, not this helper.
    if (field == value)
        return;
    field = value;
    emit(owner->*signal)();
}

} // namespace

Preferences::Preferences(PreferencesStore &store, bridge::Messenger *messenger, AnalyticsSink &analytics, QObject *parent)
    : QObject(parent), store_(store), messenger_(messenger), analytics_(analytics)
{
    // Every field is filled here; launchAtLogin_ stays false until loadLaunchAtLogin sets it.
    load();
}

Preferences *Preferences::create(QQmlEngine *engine, QJSEngine *)
{
    // QML receives what EngineSingletons holds for this engine.
    return EngineSingletons::get<Preferences>(engine);
}

std::optional<QString> Preferences::storedText(const QString &key) const
{
    const auto stored = store_.getString(key);
    const PreferenceKeyInfo *info = PreferenceCatalog::find(key);
    // A key absent from the catalogue is returned unchecked.
    if (!stored || !info)
        return stored;
    // A value the catalogue rejects is logged and reported as missing, so every caller falls back
    // to the default.
    if (const auto problem = PreferenceCatalog::problem(*info, *stored)) {
        Logger::error(QStringLiteral("Preferences"),
                      QStringLiteral("the stored value of %1 is invalid (%2); the default is in force").arg(key, *problem));
        return std::nullopt;
    }
    return stored;
}

bool Preferences::storedBool(const QString &key) const
{
    // A missing or rejected value reaches parseBool as an empty string; whenever parsing yields no
    // bool, the catalogue default decides.
    return PreferencesStore::parseBool(storedText(key).value_or(QString())).value_or(defaultOf(key).toBool());
}

void Preferences::load()
{
    // The theme name is normalised, so an unknown stored name loads as system.
    themeMode_ = themeModeNamed(storedText(PrefKeys::themeMode).value_or(defaultOf(PrefKeys::themeMode).toString()));
    fontScale_ = PreferencesStore::parseDouble(storedText(PrefKeys::fontScale).value_or(QString()))
                     .value_or(defaultOf(PrefKeys::fontScale).toDouble());
    // The retention period is read straight from the store and named by RetentionPeriods, without
    // the catalogue check.
    retentionPeriod_ = storedRetentionPeriod(store_);
    retentionInitialized_ = storedBool(PrefKeys::retentionInitialized);

    // The defaults stay when the stored JSON does not decode, and the stored text is left as it
    // is.
    ignoredApps_ = IgnoredApps::defaults();
    if (const auto stored = store_.getString(PrefKeys::ignoredApps)) {
        QString error;
        if (const auto apps = IgnoredApps::fromJson(*stored, &error))
            ignoredApps_ = *apps;
        else if (!error.isEmpty())
            Logger::error(QStringLiteral("Privacy"), QStringLiteral("Could not decode ignored apps: ") + error);
    }

    ignoreConfidential_ = storedBool(PrefKeys::ignoreConfidential);
    ignoreTransient_ = storedBool(PrefKeys::ignoreTransient);
    showDuringScreenSharing_ = storedBool(PrefKeys::showDuringScreenSharing);
    soundsEnabled_ = storedBool(PrefKeys::soundsEnabled);
    // Each effect has its own key from PrefKeys::soundEffect, so every name in soundEffectNames
    // gets an entry.
    for (const QString &effect : PrefKeys::soundEffectNames)
        soundEffects_.insert(effect, storedBool(PrefKeys::soundEffect(effect)));
    quickSearchEnabled_ = storedBool(PrefKeys::quickSearchEnabled);
    quickShareEnabled_ = storedBool(PrefKeys::quickShareEnabled);

    using namespace bridge::HotkeyModifiers;
    // Earlier versions' defaults, mended to today's when found stored.
    quickSearchHotkey_ = loadHotkey(PrefKeys::quickSearchChar, PrefKeys::quickSearchModifiers, {QStringLiteral("s"), commandShift});
    quickShareHotkey_ = loadHotkey(PrefKeys::quickShareChar, PrefKeys::quickShareModifiers, {QStringLiteral("s"), optionShift});

    screenshotWatcherEnabled_ = storedBool(PrefKeys::screenshotWatcherEnabled);
    launchAtLoginInitialized_ = storedBool(PrefKeys::launchAtLoginInitialized);
    launchAtLogin_ = false; // loadLaunchAtLogin() asks the host
    // Counted as dismissed until the file is found to hold nothing for it.
    quickPasteTipShown_ = store_.contains(PrefKeys::quickPasteTipShown) ? store_.getBool(PrefKeys::quickPasteTipShown).value_or(true)
                                                                         : false;
    // An absent key leaves no destination board.
    destinationBoardId_ = store_.getString(PrefKeys::destinationBoardId);
}

Hotkey Preferences::loadHotkey(const QString &characterKey, const QString &modifiersKey, const Hotkey &earlierDefault)
{
    // Built from the catalogue; a key without a default gives an empty label or 0 modifiers.
    const Hotkey defaults{defaultOf(characterKey).toString(), defaultOf(modifiersKey).toLongLong()};
    const auto character = storedText(characterKey);
    // The modifiers are parsed from text that already passed the catalogue check; an absent or
    // rejected entry is parsed as an empty string.
    const auto modifiers = PreferencesStore::parseInt(storedText(modifiersKey).value_or(QString()));
    // Half a stored shortcut counts as none.
    if (!character || !modifiers)
        return defaults;
    const Hotkey stored{*character, *modifiers};
    // For quick search, a stored ("s", Command+Shift) is replaced by the catalogue default and
    // written back, so the next load finds today's pair.
    if (stored == earlierDefault) {
        try {
            storeHotkey(characterKey, modifiersKey, defaults);
        } catch (const PreferencesError &e) {
            Logger::error(QStringLiteral("Preferences"), QStringLiteral("Could not store the mended hotkey"), QString::fromUtf8(e.what()));
        }
        return defaults;
    }
    return stored;
}

QString Preferences::themeModeNamed(const QString &name)
{
    // Only the exact lower-case names are kept; anything else, an empty name included, means
    // system.
    if (name == QLatin1String("light") || name == QLatin1String("dark"))
        return name;
    return QStringLiteral("system");
}

void Preferences::setThemeMode(const QString &mode)
{
    const QString name = themeModeNamed(mode);
    assign(this, themeMode_, name, &Preferences::themeModeChanged);
    // The store and the host are told on every call, also when the mode did not change.
    store_.setString(PrefKeys::themeMode, name);
    // The returned task is not awaited; a HostCallError is handled inside tellHost.
    tellHost(bridge::Channels::statusbar, bridge::Methods::StatusBar::setAppearance, name, QStringLiteral("ThemeMode"));
}

void Preferences::applyThemeModeFromHost(const QString &mode)
{
    // Only the field changes here: nothing is stored and nothing is sent back to the host.
    assign(this, themeMode_, themeModeNamed(mode), &Preferences::themeModeChanged);
}

void Preferences::setFontScale(double scale)
{
    // Written even when the scale equals the held one; qFuzzyCompare keeps tiny float differences
    // from emitting.
    store_.setDouble(PrefKeys::fontScale, scale);
    if (qFuzzyCompare(fontScale_, scale))
        return;
    fontScale_ = scale;
    emit fontScaleChanged();
}

RetentionPeriod Preferences::storedRetentionPeriod(const PreferencesStore &store)
{
    // A missing entry is passed to fromStoredName as an empty name.
    return RetentionPeriods::fromStoredName(store.getString(PrefKeys::retentionPeriod).value_or(QString()));
}

void Preferences::setRetentionPeriod(RetentionPeriod period)
{
    const QString name = RetentionPeriods::name(period);
    store_.setString(PrefKeys::retentionPeriod, name);
    // Setting a period also marks retention as initialised, in the store before the fields change.
    store_.setBool(PrefKeys::retentionInitialized, true);
    assign(this, retentionPeriod_, period, &Preferences::retentionPeriodChanged);
    assign(this, retentionInitialized_, true, &Preferences::retentionInitializedChanged);
    // Tracked on every call, with the period's stored name.
    analytics_.track(QStringLiteral("retention_period_set"), {{QStringLiteral("period"), name}});
}

QVariantList Preferences::ignoredAppsList() const
{
    // Each app becomes a map with bundleId and name that QML can read.
    QVariantList list;
    for (const auto &app : ignoredApps_)
        list.append(QVariantMap{{QStringLiteral("bundleId"), app.bundleId}, {QStringLiteral("name"), app.name}});
    return list;
}

void Preferences::saveIgnoredApps(QList<IgnoredApp> apps)
{
    ignoredApps_ = std::move(apps);
    // The signal fires before the JSON is written, and on every save even if the list is equal.
    emit ignoredAppsChanged();
    store_.setString(PrefKeys::ignoredApps, IgnoredApps::toJson(ignoredApps_));
}

QCoro::Task<std::optional<IgnoredApp>> Preferences::pickAndAddIgnoredApp()
{
    bridge::Value picked;
    try {
        picked = co_await HostCall::call(messenger_, bridge::Channels::clipboard, bridge::Methods::Clipboard::pickApplication);
    } catch (const HostCallError &e) {
        // A host with no chooser counts as nothing picked; other host errors propagate.
        if (e.isMissingHandler())
            co_return std::nullopt;
        throw;
    }
    const auto bundleId = picked[QStringLiteral("bundleId")].toString();
    const auto name = picked[QStringLiteral("name")].toString();
    if (!bundleId || !name)
        co_return std::nullopt;
    // An app whose bundle id is already listed is not added again, whatever its name.
    for (const auto &app : ignoredApps_) {
        if (app.bundleId == *bundleId)
            co_return std::nullopt;
    }
    const IgnoredApp added{*bundleId, *name};
    saveIgnoredApps(ignoredApps_ + QList<IgnoredApp>{added});
    co_return added;
}

void Preferences::removeIgnoredApp(const QString &bundleId)
{
    QList<IgnoredApp> kept;
    // Drops every entry with that id; an unknown id still saves and emits.
    for (const auto &app : ignoredApps_) {
        if (app.bundleId != bundleId)
            kept.append(app);
    }
    saveIgnoredApps(kept);
}

QCoro::Task<QHash<QString, QByteArray>> Preferences::loadIgnoredAppIcons()
{
    QHash<QString, QByteArray> icons;
    // With no apps there is no host call at all.
    if (ignoredApps_.isEmpty())
        co_return icons;
    bridge::ValueList ids;
    for (const auto &app : ignoredApps_)
        ids.push_back(app.bundleId);
    bridge::Value answer;
    try {
        answer = co_await HostCall::call(messenger_, bridge::Channels::clipboard, bridge::Methods::Clipboard::appIcons, ids);
    } catch (const HostCallError &e) {
        if (e.isMissingHandler())
            co_return icons;
        throw;
    }
    // A non-map answer gives no icons, and an entry whose value is not bytes is skipped.
    if (const auto *map = answer.map()) {
        for (const auto &[id, bytes] : *map) {
            if (const auto png = bytes.toBytes())
                icons.insert(id, *png);
        }
    }
    co_return icons;
}

void Preferences::setIgnoreConfidential(bool value)
{
    assign(this, ignoreConfidential_, value, &Preferences::ignoreConfidentialChanged);
    store_.setBool(PrefKeys::ignoreConfidential, value);
}

void Preferences::setIgnoreTransient(bool value)
{
    assign(this, ignoreTransient_, value, &Preferences::ignoreTransientChanged);
    store_.setBool(PrefKeys::ignoreTransient, value);
}

void Preferences::setShowDuringScreenSharing(bool value)
{
    assign(this, showDuringScreenSharing_, value, &Preferences::showDuringScreenSharingChanged);
    store_.setBool(PrefKeys::showDuringScreenSharing, value);
    // Unlike the other privacy switches, this one also tells the host, on every call, without
    // waiting.
    tellHost(bridge::Channels::statusbar, bridge::Methods::StatusBar::setScreenSharingVisible, value, QStringLiteral("Privacy"));
}

void Preferences::setSoundsEnabled(bool value)
{
    assign(this, soundsEnabled_, value, &Preferences::soundsEnabledChanged);
    store_.setBool(PrefKeys::soundsEnabled, value);
}

void Preferences::setSoundEffect(const QString &name, bool value)
{
    // Maps each known effect name to its change signal; it also serves as the list of accepted
    // names.
    static const QHash<QString, void (Preferences::*)()> signals_ = {
        {QStringLiteral("copy"), &Preferences::soundCopyChanged},
        {QStringLiteral("paste"), &Preferences::soundPasteChanged},
        {QStringLiteral("delete"), &Preferences::soundDeleteChanged},
        {QStringLiteral("select"), &Preferences::soundSelectChanged},
        {QStringLiteral("deselect"), &Preferences::soundDeselectChanged},
    };
    const auto signal = signals_.constFind(name);
    // An unknown name changes nothing and writes nothing.
    if (signal == signals_.constEnd())
        return;
    // An effect without an entry counts as on, so switching it on then emits nothing.
    if (soundEffects_.value(name, true) != value) {
        soundEffects_.insert(name, value);
        emit(this->**signal)();
    }
    store_.setBool(PrefKeys::soundEffect(name), value);
    // Turning a sound on lets the user hear it; nobody waits for the host.
    if (value && messenger_) {
        // A channel is built for this one call, on the app side of the messenger.
        bridge::MethodChannel channel(messenger_, bridge::Messenger::Side::App, bridge::Channels::clipboard);
        channel.invokeMethod(bridge::Methods::Clipboard::playSound, name);
    }
}

void Preferences::setQuickSearchEnabled(bool value)
{
    // Stored before the field changes, and tracked on every call even without a change.
    store_.setBool(PrefKeys::quickSearchEnabled, value);
    assign(this, quickSearchEnabled_, value, &Preferences::quickSearchEnabledChanged);
    analytics_.track(QStringLiteral("quick_search_enabled"), {{QStringLiteral("enabled"), value}});
}

void Preferences::setQuickShareEnabled(bool value)
{
    store_.setBool(PrefKeys::quickShareEnabled, value);
    assign(this, quickShareEnabled_, value, &Preferences::quickShareEnabledChanged);
    analytics_.track(QStringLiteral("quick_share_enabled"), {{QStringLiteral("enabled"), value}});
}

void Preferences::storeHotkey(const QString &characterKey, const QString &modifiersKey, const Hotkey &hotkey)
{
    // Writes the label and the modifiers under their own keys; loadHotkey reads them back as one
    // pair.
    store_.setString(characterKey, hotkey.character);
    store_.setInt(modifiersKey, hotkey.modifiers);
}

void Preferences::setQuickSearchHotkey(const Hotkey &hotkey)
{
    storeHotkey(PrefKeys::quickSearchChar, PrefKeys::quickSearchModifiers, hotkey);
    assign(this, quickSearchHotkey_, hotkey, &Preferences::quickSearchHotkeyChanged);
    // Tracked on every save, with the feature name of the shortcut.
    analytics_.track(QStringLiteral("hotkey_changed"), {{QStringLiteral("feature"), QStringLiteral("quick_search")}});
}

void Preferences::setQuickShareHotkey(const Hotkey &hotkey)
{
    storeHotkey(PrefKeys::quickShareChar, PrefKeys::quickShareModifiers, hotkey);
    assign(this, quickShareHotkey_, hotkey, &Preferences::quickShareHotkeyChanged);
    analytics_.track(QStringLiteral("hotkey_changed"), {{QStringLiteral("feature"), QStringLiteral("quick_share")}});
}

QCoro::Task<> Preferences::toggleScreenshotWatcher()
{
    // The new state is the opposite of the held one, and it goes to the host before anything is
    // stored.
    const bool enable = !screenshotWatcherEnabled_;
    const QString &method = enable ? bridge::Methods::ScreenshotWatcher::enable : bridge::Methods::ScreenshotWatcher::disable;
    QPointer<Preferences> self(this);
    // A failed call throws out of here and leaves the store and the field unchanged.
    co_await HostCall::call(messenger_, bridge::Channels::screenshotWatcher, method);
    // The singleton may be gone by the time the host answers; nothing is touched then.
    if (!self)
        co_return;
    store_.setBool(PrefKeys::screenshotWatcherEnabled, enable);
    assign(this, screenshotWatcherEnabled_, enable, &Preferences::screenshotWatcherEnabledChanged);
}

void Preferences::setLaunchAtLoginState(bool value)
{
    // Changes memory only; the callers decide whether the store is written.
    assign(this, launchAtLogin_, value, &Preferences::launchAtLoginChanged);
}

void Preferences::setLaunchAtLoginInitialized()
{
    store_.setBool(PrefKeys::launchAtLoginInitialized, true);
    assign(this, launchAtLoginInitialized_, true, &Preferences::launchAtLoginInitializedChanged);
}

QCoro::Task<> Preferences::loadLaunchAtLogin()
{
    const QString tag = QStringLiteral("LaunchAtLogin");
    QPointer<Preferences> self(this);
    // Uses the flag read at load, not a fresh read of the store.
    if (!launchAtLoginInitialized_) {
        try {
            co_await HostCall::call(messenger_, bridge::Channels::launchAtLogin, bridge::Methods::LaunchAtLogin::enable);
            if (!self)
                co_return;
            store_.setBool(PrefKeys::launchAtLogin, true);
            // A successful first-run enable ends here without asking isEnabled.
            setLaunchAtLoginInitialized();
            setLaunchAtLoginState(true);
            co_return;
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("first-run enable failed"), QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        // Marked initialised even after a failed enable, so the first-run enable is not retried at
        // the next start.
        setLaunchAtLoginInitialized();
    }
    // The stored value shows until the host answers; a differing host answer then replaces it in
    // both the store and the field.
    setLaunchAtLoginState(storedBool(PrefKeys::launchAtLogin));
    try {
        const bridge::Value answer =
            co_await HostCall::call(messenger_, bridge::Channels::launchAtLogin, bridge::Methods::LaunchAtLogin::isEnabled);
        if (!self)
            co_return;
        // An answer that is not a bool counts as disabled.
        const bool enabled = answer.toBool().value_or(false);
        if (enabled != launchAtLogin_) {
            store_.setBool(PrefKeys::launchAtLogin, enabled);
            setLaunchAtLoginState(enabled);
        }
    } catch (const std::exception &e) {
        // A failed check is logged, and the stored value stays in force.
        Logger::error(tag, QStringLiteral("isEnabled failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> Preferences::setLaunchAtLogin(bool value)
{
    QPointer<Preferences> self(this);
    try {
        const QString &method = value ? bridge::Methods::LaunchAtLogin::enable : bridge::Methods::LaunchAtLogin::disable;
        co_await HostCall::call(messenger_, bridge::Channels::launchAtLogin, method);
        if (!self)
            co_return;
        // Reached only after the host call succeeded; on failure the error is logged and rethrown
        // with nothing stored.
        store_.setBool(PrefKeys::launchAtLogin, value);
        setLaunchAtLoginState(value);
        analytics_.track(QStringLiteral("launch_at_login_toggled"), {{QStringLiteral("enabled"), value}});
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("LaunchAtLogin"),
                      QStringLiteral("toggle(%1) failed").arg(value ? QStringLiteral("true") : QStringLiteral("false")),
                      QString::fromUtf8(e.what()));
        throw;
    }
}

void Preferences::dismissQuickPasteTip()
{
    // Stored as true whatever the earlier value, so the banner stays dismissed on later loads.
    store_.setBool(PrefKeys::quickPasteTipShown, true);
    assign(this, quickPasteTipShown_, true, &Preferences::quickPasteTipShownChanged);
}

void Preferences::setDestinationBoardId(const std::optional<QString> &boardId)
{
    // Passing no board removes the key, which load then reads as no board.
    if (boardId)
        store_.setString(PrefKeys::destinationBoardId, *boardId);
    else
        store_.remove(PrefKeys::destinationBoardId);
    assign(this, destinationBoardId_, boardId, &Preferences::destinationBoardIdChanged);
}

void Preferences::setDestinationBoardIdText(const QString &boardId)
{
    // An empty text from QML means no destination board.
    setDestinationBoardId(boardId.isEmpty() ? std::nullopt : std::optional<QString>(boardId));
}

QCoro::Task<> Preferences::tellHost(QString channel, QString method, bridge::Value arguments, QString tag)
{
    try {
        // Awaited here so failures can be caught; setThemeMode and setShowDuringScreenSharing do
        // not await this task.
        co_await HostCall::call(messenger_, channel, method, std::move(arguments));
    } catch (const HostCallError &e) {
        // A host without this handler is ignored silently; any other HostCallError is logged under
        // the given tag and does not reach the caller.
        if (!e.isMissingHandler())
            Logger::error(tag, method + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
}
