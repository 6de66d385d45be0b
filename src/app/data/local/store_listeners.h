#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the stores tell cloud sync. Calls are started and never awaited: an implementation does
// its work in the background and reports its own failures; it must not throw into the store.
class CloudSyncNotifier
{
public:
    virtual ~CloudSyncNotifier() = default;
    virtual void markDeletedRemote(const QString &id) { Q_UNUSED(id); }
    virtual void markDeletedRemoteBulk(const QStringList &ids) { Q_UNUSED(ids); }
    virtual void updatePin(const QString &id, bool pinned) { Q_UNUSED(id); Q_UNUSED(pinned); }
};

// Usage events recorded by the stores ("pin_toggle", "vault_toggle"); fire and forget.
class AnalyticsSink
{
public:
    virtual ~AnalyticsSink() = default;
    virtual void track(const QString &event, const QVariantMap &parameters) { Q_UNUSED(event); Q_UNUSED(parameters); }
};
