/*
 * Flips the screenshot watcher by asking the host to switch first, then storing and publishing the
 * new value.
 */
#include "features/settings/screenshot_watcher_enabled_notifier.h"

#include "core/preferences/preference_keys.h"
#include "core/host/host_call.h"

ScreenshotWatcherEnabledNotifier::ScreenshotWatcherEnabledNotifier(PreferencesStore &store,
                                                                   bridge::Messenger *messenger, QObject *parent)
    : BoolSettingNotifier(store, PrefKeys::screenshotWatcherEnabled, false, parent), messenger_(messenger)
{
}

QCoro::Task<> ScreenshotWatcherEnabledNotifier::toggle()
{
    const bool enable = !state();
    const QString method = enable ? QStringLiteral("enable") : QStringLiteral("disable");
    // A throwing host call ends the coroutine here, so neither the store nor the state changes.
    // For example, state false sends "enable" and only then stores true.
    co_await HostCall::call(messenger_, QStringLiteral("screenshotWatcher"), method);
    storeValue(enable);
    setState(enable);
}
