/*
 * Mirrors the host's launch-at-login entry in a bool preference. The constructor shows false until
 * load has asked the host. load enables the entry on the first run; on later runs it takes the
 * stored value, then corrects it to the host's answer. toggle changes the host first and stores
 * only after that call succeeded.
 */
#include "features/settings/launch_at_login_notifier.h"

#include "core/utils/logger.h"
#include "data/local/store_listeners.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"

namespace {
const QString channel = QStringLiteral("launchAtLogin");
const QString tag = QStringLiteral("LaunchAtLogin");
} // namespace

LaunchAtLoginNotifier::LaunchAtLoginNotifier(PreferencesStore &store, bridge::Messenger *messenger,
                                             AnalyticsSink &analytics, QObject *parent)
    : BoolSettingNotifier(store, PrefKeys::launchAtLogin, false, parent), messenger_(messenger), analytics_(analytics)
{
    setState(false);
    // The returned task is not kept; it starts right away and continues by itself after each host
    // answer.
    load();
}

QCoro::Task<> LaunchAtLoginNotifier::load()
{
    QPointer<LaunchAtLoginNotifier> self(this);
    // A missing flag counts as not yet initialised, the same as a stored false.
    if (store_.getBool(PrefKeys::launchAtLoginInitialized) != true) {
        try {
            co_await HostCall::call(messenger_, channel, QStringLiteral("enable"));
            // The object may have been destroyed while the host answered; members are not touched
            // then.
            if (!self)
                co_return;
            store_.setBool(PrefKeys::launchAtLogin, true);
            store_.setBool(PrefKeys::launchAtLoginInitialized, true);
            setState(true);
            co_return;
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("first-run enable failed"), QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        // Marked as done even after a failed enable, so the first-run enable is tried only once.
        store_.setBool(PrefKeys::launchAtLoginInitialized, true);
    }
    setState(store_.getBool(PrefKeys::launchAtLogin).value_or(false));
    try {
        const bridge::Value answer = co_await HostCall::call(messenger_, channel, QStringLiteral("isEnabled"));
        if (!self)
            co_return;
        // An answer that is not a bool counts as disabled.
        const bool enabled = answer.toBool().value_or(false);
        if (enabled != state()) {
            storeValue(enabled);
            setState(enabled);
        }
    } catch (const std::exception &e) {
        // A failed check is only logged, and the stored value stays in force.
        Logger::error(tag, QStringLiteral("isEnabled failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> LaunchAtLoginNotifier::toggle(bool value)
{
    try {
        const QString method = value ? QStringLiteral("enable") : QStringLiteral("disable");
        co_await HostCall::call(messenger_, channel, method);
        storeValue(value);
        setState(value);
        analytics_.track(QStringLiteral("launch_at_login_toggled"), {{QStringLiteral("enabled"), value}});
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("toggle(%1) failed").arg(value ? QStringLiteral("true") : QStringLiteral("false")),
                      QString::fromUtf8(e.what()));
        throw;
    }
}
