#pragma once

#include "features/sync/icloud_sync_service.h"

#include <QObject>

class AppDatabase;

// Sends the stores' trash and pin notices to sync, each started without waiting, through the
// given messenger (an engine's, or the command line's).
void routeStoreNoticesToSync(AppDatabase &database, bridge::Messenger *messenger);

// Starts a download and merge of remote clips without waiting: at start-up, each time the
// dashboard is shown again and each time the panel opens.
void startDownloadAndMerge(bridge::Messenger *messenger, ClipboardDao &store);

// Whether sync can be used, asked once when first read (for the settings screen).
class ICloudSyncStatusHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool checked READ checked NOTIFY changed)
public:
    explicit ICloudSyncStatusHolder(bridge::Messenger *messenger);

    ICloudSyncStatus status() const { return status_; }
    bool available() const { return status_ == ICloudSyncStatus::available; }
    bool checked() const { return checked_; }

signals:
    void changed();

private:
    QCoro::Task<> check(bridge::Messenger *messenger);

    ICloudSyncStatus status_ = ICloudSyncStatus::unavailable;
    bool checked_ = false;
};
