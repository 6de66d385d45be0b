/*
 * Keeps the retention period both in memory and in the store. The constructor starts from the
 * stored name. setPeriod writes the period's name and the chosen flag before it updates state,
 * signals only on a real change, and records the choice either way.
 */
#include "features/settings/retention_period_notifier.h"

#include "data/local/store_listeners.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

RetentionPeriodNotifier::RetentionPeriodNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : QObject(parent), store_(store), analytics_(analytics), state_(storedPeriod(store))
{
}

RetentionPeriod RetentionPeriodNotifier::storedPeriod(const PreferencesStore &store)
{
    return RetentionPeriods::fromStoredName(store.getString(PrefKeys::retentionPeriod).value_or(QString()));
}

void RetentionPeriodNotifier::setPeriod(RetentionPeriod period)
{
    store_.setString(PrefKeys::retentionPeriod, RetentionPeriods::name(period));
    store_.setBool(PrefKeys::retentionInitialized, true);
    // The comparison is made before state_ is overwritten. Setting the same period again still
    // stores and records it but emits nothing.
    const bool differs = state_ != period;
    state_ = period;
    if (differs)
        emit changed();
    analytics_.track(QStringLiteral("retention_period_set"), {{QStringLiteral("period"), RetentionPeriods::name(period)}});
}
