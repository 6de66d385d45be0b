#pragma once

#include "bridge/messenger.h"

#include "features/settings/bool_setting_notifier.h"

#include <QCoroTask>
#include <QPointer>


// Whether new screenshots become clips. The host watches the folder; a change waits for the host
// to switch before it is stored.
class ScreenshotWatcherEnabledNotifier : public BoolSettingNotifier
{
    Q_OBJECT
public:
    ScreenshotWatcherEnabledNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent = nullptr);

    // Flips the setting; a failing host call reaches the caller and changes nothing.
    QCoro::Task<> toggle();

private:
    QPointer<bridge::Messenger> messenger_;
};
