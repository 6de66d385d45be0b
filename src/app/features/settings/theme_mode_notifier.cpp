/*
 * Holds the colour theme mode, read from the preferences store when built and otherwise system.
 * setMode changes the state, stores the mode's name and then awaits the host's setAppearance call.
 * applyFromNative only changes the state. Both go through setState, which emits changed only on a
 * real change.
 */
#include "features/settings/theme_mode_notifier.h"

#include "core/utils/logger.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"

ThemeModeNotifier::ThemeModeNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent)
    : QObject(parent), store_(store), messenger_(messenger)
{
    // A stored name other than light or dark reads as system through fromName.
    if (const auto stored = store.getString(PrefKeys::themeMode))
        state_ = fromName(*stored);
}

QString ThemeModeNotifier::name(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

ThemeMode ThemeModeNotifier::fromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::light;
    if (name == QLatin1String("dark"))
        return ThemeMode::dark;
    return ThemeMode::system;
}

void ThemeModeNotifier::setState(ThemeMode mode)
{
    // Setting the same mode again emits nothing.
    if (state_ == mode)
        return;
    state_ = mode;
    emit changed();
}

QCoro::Task<> ThemeModeNotifier::setMode(ThemeMode mode)
{
    setState(mode);
    // Stored before the host call, so the choice is kept even when the call fails.
    store_.setString(PrefKeys::themeMode, name(mode));
    try {
        co_await HostCall::call(messenger_, QStringLiteral("statusbar"), QStringLiteral("setAppearance"), name(mode));
    } catch (const HostCallError &e) {
        // A missing handler on the host side is expected and not logged. Other failures are logged
        // and swallowed, and the stored mode stays.
        if (!e.isMissingHandler())
            Logger::error(QStringLiteral("ThemeMode"), QStringLiteral("setAppearance failed: ") + QString::fromUtf8(e.what()));
    }
}

void ThemeModeNotifier::applyFromNative(const QString &modeName)
{
    setState(fromName(modeName));
}
