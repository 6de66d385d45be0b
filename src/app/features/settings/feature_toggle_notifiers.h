#pragma once

#include "features/settings/bool_setting_notifier.h"

class AnalyticsSink;

// An on/off switch of a hotkey feature; each change is stored and recorded as a usage event.
class FeatureToggleNotifier : public BoolSettingNotifier
{
    Q_OBJECT
public:
    Q_INVOKABLE void toggle(bool value);

protected:
    FeatureToggleNotifier(PreferencesStore &store, AnalyticsSink &analytics, QString key, QString event,
                          QObject *parent);

private:
    AnalyticsSink &analytics_;
    QString event_;
};

// "pref_quick_search_enabled"; event "quick_search_enabled".
class QuickSearchEnabledNotifier : public FeatureToggleNotifier
{
    Q_OBJECT
public:
    QuickSearchEnabledNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent = nullptr);
};

// "pref_quick_share_enabled"; event "quick_share_enabled".
class QuickShareNotifier : public FeatureToggleNotifier
{
    Q_OBJECT
public:
    QuickShareNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent = nullptr);
};
