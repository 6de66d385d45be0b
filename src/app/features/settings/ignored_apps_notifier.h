#pragma once

#include "bridge/messenger.h"

#include "core/preferences/ignored_apps.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class PreferencesStore;

// The applications whose copies are not captured. The host reads the same preference on every
// clipboard change.
class IgnoredAppsNotifier : public QObject
{
    Q_OBJECT
public:
    IgnoredAppsNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent = nullptr);

    const QList<IgnoredApp> &state() const { return state_; }

    // Asks the host to let the user choose an application and appends it when it is new; the
    // added app, or nothing (cancelled, already listed, no host chooser).
    QCoro::Task<std::optional<IgnoredApp>> pickAndAdd();
    void remove(const QString &bundleId);

    // The icons of the listed apps as PNG bytes by id, asked of the host ("appIcons"); empty for
    // an empty list, a null answer or no host handler. Other failures reach the caller.
    QCoro::Task<QHash<QString, QByteArray>> loadIcons();

signals:
    void changed();

private:
    void save(QList<IgnoredApp> apps);

    PreferencesStore &store_;
    QPointer<bridge::Messenger> messenger_;
    QList<IgnoredApp> state_;
};
