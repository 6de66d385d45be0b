/*
 * Declares the providers an engine scope resolves for settings: three service providers that come
 * from the engine, and one provider per setting notifier built from those services. Code that
 * needs a setting reads its provider from the scope rather than constructing the notifier itself,
 * so readers in one engine get the notifier that scope built.
 */
#pragma once

#include "core/state/scope.h"
#include "features/analytics/analytics_service.h"
#include "features/settings/bool_setting_notifier.h"
#include "features/settings/feature_toggle_notifiers.h"
#include "features/settings/font_size_notifier.h"
#include "features/settings/hotkey_notifier.h"
#include "features/settings/ignored_apps_notifier.h"
#include "features/settings/launch_at_login_notifier.h"
#include "core/preferences/preferences_store.h"
#include "features/settings/retention_period_notifier.h"
#include "features/settings/screenshot_watcher_enabled_notifier.h"
#include "features/settings/sound_settings_notifier.h"
#include "features/settings/theme_mode_notifier.h"

namespace bridge {
class Messenger;
}

// The engine-wide services the settings build on. In an engine's scope they come from the
// engine; a scope without an engine (tests, headless commands) must override them.
extern const state::Provider<PreferencesStore> preferencesStoreProvider;
extern const state::Provider<bridge::Messenger> hostMessengerProvider;
extern const state::Provider<AnalyticsService> analyticsServiceProvider;

// One notifier per setting, made in each engine on first read.
extern const state::Provider<ThemeModeNotifier> themeModeProvider;
extern const state::Provider<FontSizeNotifier> fontSizeProvider;
// The notifier behind this provider stores both the period's name and the fact that a period was
// chosen.
extern const state::Provider<RetentionPeriodNotifier> retentionPeriodProvider;
extern const state::Provider<IgnoredAppsNotifier> ignoredAppsProvider;
// Three providers share PrivacyToggleNotifier and are told apart by the key each passes; only the
// screen-sharing one also tells the host.
extern const state::Provider<PrivacyToggleNotifier> ignoreConfidentialProvider;
extern const state::Provider<PrivacyToggleNotifier> ignoreTransientProvider;
extern const state::Provider<PrivacyToggleNotifier> showDuringScreenSharingProvider;
extern const state::Provider<SoundSettingsNotifier> soundSettingsProvider;
extern const state::Provider<QuickSearchEnabledNotifier> quickSearchEnabledProvider;
extern const state::Provider<QuickSearchHotkeyNotifier> quickSearchHotkeyProvider;
extern const state::Provider<QuickShareNotifier> quickShareProvider;
extern const state::Provider<QuickShareHotkeyNotifier> quickShareHotkeyProvider;
extern const state::Provider<ScreenshotWatcherEnabledNotifier> screenshotWatcherEnabledProvider;
extern const state::Provider<LaunchAtLoginNotifier> launchAtLoginProvider;
extern const state::Provider<QuickPasteTipShownNotifier> quickPasteTipShownProvider;
