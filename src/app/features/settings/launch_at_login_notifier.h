#pragma once

#include "bridge/messenger.h"

#include "features/settings/bool_setting_notifier.h"

#include <QCoroTask>
#include <QPointer>

class AnalyticsSink;

// Start the application at login. The host's autostart entry is the truth: the load turns it on
// once on the first run and then follows what the host reports.
class LaunchAtLoginNotifier : public BoolSettingNotifier
{
    Q_OBJECT
public:
    LaunchAtLoginNotifier(PreferencesStore &store, bridge::Messenger *messenger, AnalyticsSink &analytics,
                          QObject *parent = nullptr);

    // The first-run enabling and the check against the host; started by the constructor.
    QCoro::Task<> load();
    // Switches the host's entry, then stores; a failure is logged, passed on, and changes nothing.
    QCoro::Task<> toggle(bool value);

private:
    QPointer<bridge::Messenger> messenger_;
    AnalyticsSink &analytics_;
};
