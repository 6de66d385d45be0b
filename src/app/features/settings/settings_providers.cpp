/*
 * Defines the providers that build each engine's settings notifiers. The three service providers
 * find the engine as the scope's parent object and hand out what that engine already holds. The
 * per-setting providers read those services back through the same scope and make a new shared
 * notifier from them. A scope whose parent is not a bridge::Engine has no source for the services,
 * so reading one throws MissingOverride unless the scope overrides it.
 */
#include "features/settings/settings_providers.h"

#include "bridge/engine.h"
#include "core/utils/logger.h"
#include "core/preferences/preference_keys.h"
#include "core/host/host_call.h"

namespace {

// holder names the provider in the error text, for example "preferencesStoreProvider must be
// overridden".
bridge::Engine &engineOf(state::Scope &scope, const char *holder)
{
    // qobject_cast yields null when the scope has no parent or its parent is another QObject type;
    // that case is treated as a missing override.
    auto *engine = qobject_cast<bridge::Engine *>(scope.parent());
    if (!engine)
        throw state::MissingOverride(std::string(holder) + " must be overridden");
    return *engine;
}

// These helpers read through the scope, not the engine, so an override of a service provider also
// reaches every notifier built below.
PreferencesStore &store(state::Scope &s)
{
    return *s.get(preferencesStoreProvider);
}

bridge::Messenger *messenger(state::Scope &s)
{
    return s.get(hostMessengerProvider).get();
}

AnalyticsService &analytics(state::Scope &s)
{
    return *s.get(analyticsServiceProvider);
}

// Tells the host whether windows may be seen by screen sharing; a missing handler is fine.
QCoro::Task<> sendScreenSharingVisible(QPointer<bridge::Messenger> messenger, bool visible)
{
    // Only HostCallError is caught. A missing handler is silent and any other host error is logged
    // under Privacy, so a host error does not reach the caller.
    try {
        co_await HostCall::call(messenger, QStringLiteral("statusbar"), QStringLiteral("setScreenSharingVisible"), visible);
    } catch (const HostCallError &e) {
        if (!e.isMissingHandler())
            Logger::error(QStringLiteral("Privacy"), QStringLiteral("setScreenSharingVisible failed: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

// The store is the engine's own instance, reached through the same scope by every notifier of that
// engine.
const state::Provider<PreferencesStore> preferencesStoreProvider{"preferencesStoreProvider", [](state::Scope &s) {
    return state::unowned(PreferencesStore::forEngine(engineOf(s, "preferencesStoreProvider")));
}};

const state::Provider<bridge::Messenger> hostMessengerProvider{"hostMessengerProvider", [](state::Scope &s) {
    return state::unowned(engineOf(s, "hostMessengerProvider").messenger());
}};

const state::Provider<AnalyticsService> analyticsServiceProvider{"analyticsServiceProvider", [](state::Scope &s) {
    return state::unowned(AnalyticsService::instance(engineOf(s, "analyticsServiceProvider")));
}};

const state::Provider<ThemeModeNotifier> themeModeProvider{"themeModeProvider", [](state::Scope &s) {
    return std::make_shared<ThemeModeNotifier>(store(s), messenger(s));
}};

const state::Provider<FontSizeNotifier> fontSizeProvider{"fontSizeProvider", [](state::Scope &s) {
    return std::make_shared<FontSizeNotifier>(store(s));
}};

const state::Provider<RetentionPeriodNotifier> retentionPeriodProvider{"retentionPeriodProvider", [](state::Scope &s) {
    return std::make_shared<RetentionPeriodNotifier>(store(s), analytics(s));
}};

const state::Provider<IgnoredAppsNotifier> ignoredAppsProvider{"ignoredAppsProvider", [](state::Scope &s) {
    return std::make_shared<IgnoredAppsNotifier>(store(s), messenger(s));
}};

// The two privacy toggles share one type and differ only in the key they read and write.
const state::Provider<PrivacyToggleNotifier> ignoreConfidentialProvider{"ignoreConfidentialProvider", [](state::Scope &s) {
    return std::make_shared<PrivacyToggleNotifier>(store(s), PrefKeys::ignoreConfidential);
}};

const state::Provider<PrivacyToggleNotifier> ignoreTransientProvider{"ignoreTransientProvider", [](state::Scope &s) {
    return std::make_shared<PrivacyToggleNotifier>(store(s), PrefKeys::ignoreTransient);
}};

const state::Provider<PrivacyToggleNotifier> showDuringScreenSharingProvider{
    "showDuringScreenSharingProvider", [](state::Scope &s) {
        // The callback holds the messenger as a QPointer, so a messenger destroyed before the
        // callback runs reaches sendScreenSharingVisible as null rather than dangling.
        QPointer<bridge::Messenger> host(messenger(s));
        return std::make_shared<PrivacyToggleNotifier>(store(s), PrefKeys::showDuringScreenSharing,
                                                       [host](bool visible) { sendScreenSharingVisible(host, visible); });
    }};

const state::Provider<SoundSettingsNotifier> soundSettingsProvider{"soundSettingsProvider", [](state::Scope &s) {
    return std::make_shared<SoundSettingsNotifier>(store(s), messenger(s));
}};

// The quick search and quick share notifiers, both the flags and the hotkeys, take the analytics
// service alongside the store.
const state::Provider<QuickSearchEnabledNotifier> quickSearchEnabledProvider{"quickSearchEnabledProvider", [](state::Scope &s) {
    return std::make_shared<QuickSearchEnabledNotifier>(store(s), analytics(s));
}};

const state::Provider<QuickSearchHotkeyNotifier> quickSearchHotkeyProvider{"quickSearchHotkeyProvider", [](state::Scope &s) {
    return std::make_shared<QuickSearchHotkeyNotifier>(store(s), analytics(s));
}};

const state::Provider<QuickShareNotifier> quickShareProvider{"quickShareProvider", [](state::Scope &s) {
    return std::make_shared<QuickShareNotifier>(store(s), analytics(s));
}};

const state::Provider<QuickShareHotkeyNotifier> quickShareHotkeyProvider{"quickShareHotkeyProvider", [](state::Scope &s) {
    return std::make_shared<QuickShareHotkeyNotifier>(store(s), analytics(s));
}};

const state::Provider<ScreenshotWatcherEnabledNotifier> screenshotWatcherEnabledProvider{
    "screenshotWatcherEnabledProvider",
    [](state::Scope &s) { return std::make_shared<ScreenshotWatcherEnabledNotifier>(store(s), messenger(s)); }};

// Launch at login is the only notifier given all three services.
const state::Provider<LaunchAtLoginNotifier> launchAtLoginProvider{"launchAtLoginProvider", [](state::Scope &s) {
    return std::make_shared<LaunchAtLoginNotifier>(store(s), messenger(s), analytics(s));
}};

const state::Provider<QuickPasteTipShownNotifier> quickPasteTipShownProvider{"quickPasteTipShownProvider", [](state::Scope &s) {
    return std::make_shared<QuickPasteTipShownNotifier>(store(s));
}};
