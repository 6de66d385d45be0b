/*
 * Switches for hotkey features that default to off. toggle writes the store first, then updates
 * the held value (emitting only on a change), then records the named usage event with the new
 * value.
 */
#include "features/settings/feature_toggle_notifiers.h"

#include "data/local/store_listeners.h"
#include "core/preferences/preference_keys.h"

FeatureToggleNotifier::FeatureToggleNotifier(PreferencesStore &store, AnalyticsSink &analytics, QString key,
                                             QString event, QObject *parent)
    : BoolSettingNotifier(store, std::move(key), false, parent), analytics_(analytics), event_(std::move(event))
{
}

void FeatureToggleNotifier::toggle(bool value)
{
    storeValue(value);
    setState(value);
    // Recorded on every call, also when the value did not change, with the value under "enabled".
    analytics_.track(event_, {{QStringLiteral("enabled"), value}});
}

QuickSearchEnabledNotifier::QuickSearchEnabledNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : FeatureToggleNotifier(store, analytics, PrefKeys::quickSearchEnabled, QStringLiteral("quick_search_enabled"), parent)
{
}

QuickShareNotifier::QuickShareNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : FeatureToggleNotifier(store, analytics, PrefKeys::quickShareEnabled, QStringLiteral("quick_share_enabled"), parent)
{
}
