/*
 * Connects the stores and the app to sync. A notifier installed on the database turns trash and
 * pin notices into sync requests, a free function starts a download and merge, and a status holder
 * asks once whether sync is available. Each request builds a fresh ICloudSyncService and lets the
 * returned task run without awaiting it.
 */
#include "features/sync/sync_providers.h"

#include "data/local/app_database.h"
#include "data/local/store_listeners.h"

#include <QPointer>

namespace {

class SyncStoreNotices : public CloudSyncNotifier
{
public:
    explicit SyncStoreNotices(bridge::Messenger *messenger) : messenger_(messenger) {}

    void markDeletedRemote(const QString &id) override { ICloudSyncService(messenger_).markDeletedRemote(id); }
    void markDeletedRemoteBulk(const QStringList &ids) override
    {
        // An empty list sends no request at all.
        if (!ids.isEmpty())
            ICloudSyncService(messenger_).markDeletedRemoteBulk(ids);
    }
    void updatePin(const QString &id, bool pinned) override { ICloudSyncService(messenger_).updatePin(id, pinned); }

private:
    // If the messenger is destroyed after installation, the service is given null rather than a
    // dangling pointer.
    QPointer<bridge::Messenger> messenger_;
};

} // namespace

void routeStoreNoticesToSync(AppDatabase &database, bridge::Messenger *messenger)
{
    database.setCloudSync(std::make_shared<SyncStoreNotices>(messenger));
}

void startDownloadAndMerge(bridge::Messenger *messenger, ClipboardDao &store)
{
    ICloudSyncService(messenger).downloadAndMerge(store);
}

ICloudSyncStatusHolder::ICloudSyncStatusHolder(bridge::Messenger *messenger)
{
    // The check's task is not awaited. Until it completes, checked() is false and the status is
    // unavailable.
    check(messenger);
}

QCoro::Task<> ICloudSyncStatusHolder::check(bridge::Messenger *messenger)
{
    // The holder may be destroyed while the request is pending. This guard keeps the code after
    // the await from writing to freed members.
    QPointer<ICloudSyncStatusHolder> self(this);
    const bool available = co_await ICloudSyncService(messenger).isAvailable();
    if (!self)
        co_return;
    status_ = available ? ICloudSyncStatus::available : ICloudSyncStatus::unavailable;
    checked_ = true;
    emit changed();
}
